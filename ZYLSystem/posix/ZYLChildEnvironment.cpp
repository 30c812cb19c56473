#include "ZYLChildEnvironment.h"

#include <unistd.h>

#include <cstring>

#include "ZYLProgramStart.h"

extern char** environ;

namespace ZYLSystem {

ChildEnvironment::ChildEnvironment(bool endWithParent) {
    const std::size_t nameLength = std::strlen(kEndWithParentVariable);
    for (char** entry = environ; entry && *entry; ++entry) {
        const bool request = std::strncmp(*entry, kEndWithParentVariable, nameLength) == 0 &&
                             (*entry)[nameLength] == '=';
        if (!request || !endWithParent) m_texts.emplace_back(*entry);
    }
    if (endWithParent) {
        m_texts.push_back(std::string(kEndWithParentVariable) + "=" + EndWithStarter(getpid()));
    }
    for (std::string& text : m_texts) m_pointers.push_back(text.data());
    m_pointers.push_back(nullptr);
}

}  // namespace ZYLSystem
