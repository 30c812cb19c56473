#include "IndexTree.h"

#include <cstring>

namespace ZYLGenerator {

namespace {

// A block holds the lines of many directories; a directory's text beyond a quarter of it gets a
// block of its own size, so that no block is left mostly empty.
constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

std::string_view TextStore::Keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > kBlockSize / 4) {
        m_blocks.push_back(std::make_unique<char[]>(text.size()));
        std::memcpy(m_blocks.back().get(), text.data(), text.size());
        return std::string_view(m_blocks.back().get(), text.size());
    }
    if (text.size() > m_left) {
        // Not value-initialised: pages that are never written are never touched.
        m_blocks.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
        m_free = m_blocks.back().get();
        m_left = kBlockSize;
    }
    char* kept = m_free;
    std::memcpy(kept, text.data(), text.size());
    m_free += text.size();
    m_left -= text.size();
    return std::string_view(kept, text.size());
}

}  // namespace ZYLGenerator
