// Writes a walked tree as the index file's text.
#pragma once

#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Failure.h"
#include "IndexTree.h"

namespace ZYLGenerator {

// givenDirectories: the directory arguments as given, one for each of tree.roots.
bool WriteIndex(AtomicFile& file, const std::vector<std::string>& givenDirectories,
                const IndexTree& tree, Failure& failure);

}  // namespace ZYLGenerator
