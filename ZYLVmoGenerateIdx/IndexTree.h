// What the walk found, already in the index's text: for each directory its "file" lines in order,
// and the places between them where each subdirectory's lines belong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ZYLGenerator {

struct DirectoryNode {
    struct Subdirectory {
        size_t at;  // position in lines
        const DirectoryNode* node;
    };
    std::string lines;
    std::vector<Subdirectory> subdirectories;  // by position
};

struct IndexTree {
    std::vector<DirectoryNode*> roots;  // one for each directory argument, in order
    std::uint64_t files = 0;
    // The nodes, kept flat so that a deep tree is freed without recursion.
    std::vector<std::unique_ptr<std::deque<DirectoryNode>>> stores;
};

}  // namespace ZYLGenerator
