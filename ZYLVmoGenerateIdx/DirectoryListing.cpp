#include "DirectoryListing.h"

#include <algorithm>
#include <cstring>

namespace ZYLGenerator {

void DirectoryListing::Clear() {
    m_names.clear();
    m_entries.clear();
}

namespace {

// The first eight bytes of the name as it sorts (a directory's with "/" after it), big end
// first, zeros after its end: no name holds a zero byte, and a name that ends sorts first.
std::uint64_t SortKey(const char* name, size_t size, bool directory) {
    std::uint64_t key = 0;
    size_t i = 0;
    for (; i < 8 && i < size; ++i) key = (key << 8) | static_cast<unsigned char>(name[i]);
    if (i < 8 && directory) {
        key = (key << 8) | '/';
        ++i;
    }
    return i < 8 ? key << (8 * (8 - i)) : key;
}

}  // namespace

void DirectoryListing::Add(const char* name, size_t size, bool directory) {
    m_entries.push_back(Entry{SortKey(name, size, directory),
                              static_cast<std::uint32_t>(m_names.size()),
                              static_cast<std::uint32_t>(size), directory});
    m_names.append(name, size);
}

void DirectoryListing::Sort() {
    const char* names = m_names.data();
    std::sort(m_entries.begin(), m_entries.end(), [names](const Entry& left, const Entry& right) {
        if (left.key != right.key) return left.key < right.key;
        size_t common = std::min(left.size, right.size);
        int order = std::memcmp(names + left.offset, names + right.offset, common);
        if (order != 0) return order < 0;
        // One name is the start of the other (two entries never have the same name). After
        // the shorter name its path ends (a file: first) or goes on with "/" (a directory).
        if (left.size < right.size) {
            return !left.directory ||
                   '/' < static_cast<unsigned char>(names[right.offset + left.size]);
        }
        if (right.size < left.size) {
            return right.directory &&
                   static_cast<unsigned char>(names[left.offset + right.size]) < '/';
        }
        return false;
    });
}

}  // namespace ZYLGenerator
