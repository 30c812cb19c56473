// What the walk found, already in the index's text: for each directory its "file" lines in order,
// and the places between them where each subdirectory's lines belong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace ZYLGenerator {

// Text kept until the index is written, packed into large blocks: a directory's lines cost their
// bytes and no allocation of their own, so that the walk holds little more than the index's size.
class TextStore {
  public:
    // A copy of text that lives as long as the store.
    std::string_view Keep(std::string_view text);

  private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    size_t m_left = 0;
};

struct DirectoryNode {
    struct Subdirectory {
        size_t at;  // position in lines
        const DirectoryNode* node;
    };
    std::string_view lines;                    // in the store of the thread that read the directory
    std::vector<Subdirectory> subdirectories;  // by position
};

// One walking thread's share of the tree.
struct TreeStore {
    std::deque<DirectoryNode> nodes;  // flat, so that a deep tree is freed without recursion
    TextStore text;
};

struct IndexTree {
    std::vector<DirectoryNode*> roots;  // one for each directory argument, in order
    std::uint64_t files = 0;
    std::vector<std::unique_ptr<TreeStore>> stores;
};

}  // namespace ZYLGenerator
