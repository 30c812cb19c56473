#include "ZYLChildEnvironment.h"

#include <unistd.h>

#include <cstring>

#include "ZYLProgramStart.h"

extern char** environ;

namespace ZYLSystem {

namespace {

// This process's request text, read from /proc once: a run that starts a child per job asks it
// for every start, and its id and start time do not change while it lives. A child that fork()
// made has an id of its own, and reads its own. One copy for each thread: no lock, which a child
// of fork() could find held.
const std::string& OwnEndWithStarter() {
    thread_local pid_t process = -1;
    thread_local std::string text;
    if (process != getpid()) {
        process = getpid();
        text = EndWithStarter(process);
        // A start time that /proc did not give is asked again at the next start.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "/0") == 0) process = -1;
    }
    return text;
}

}  // namespace

ChildEnvironment::ChildEnvironment(bool endWithParent) {
    const std::size_t nameLength = std::strlen(kEndWithParentVariable);
    for (char** entry = environ; entry && *entry; ++entry) {
        const bool request = std::strncmp(*entry, kEndWithParentVariable, nameLength) == 0 &&
                             (*entry)[nameLength] == '=';
        if (!request || !endWithParent) m_texts.emplace_back(*entry);
    }
    if (endWithParent) {
        m_texts.push_back(std::string(kEndWithParentVariable) + "=" + OwnEndWithStarter());
    }
    for (std::string& text : m_texts) m_pointers.push_back(text.data());
    m_pointers.push_back(nullptr);
}

}  // namespace ZYLSystem
