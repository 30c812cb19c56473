// The entries of one directory that go into the index: its regular files and its subdirectories,
// by name (UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZYLGenerator {

class DirectoryListing {
  public:
    struct Entry {
        std::uint64_t key;  // the first bytes of the sort order, to compare most pairs at once
        std::uint32_t offset;
        std::uint32_t size;
        bool directory;
    };

    void Clear();
    void Add(const char* name, size_t size, bool directory);
    std::string_view Name(const Entry& entry) const {
        return std::string_view(m_names.data() + entry.offset, entry.size);
    }
    const std::vector<Entry>& Entries() const { return m_entries; }

    // Puts the entries in the order that their paths below the root have byte by byte: a
    // subdirectory sorts as its name followed by "/", since its files' paths continue that way.
    // Writing each directory's files in this order, with each subdirectory's content at its
    // place, so gives all paths of a tree in bytewise order.
    void Sort();

  private:
    std::string m_names;
    std::vector<Entry> m_entries;
};

}  // namespace ZYLGenerator
