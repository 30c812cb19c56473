// A job run from an install root as a user would run one: a small tree, an output directory and a
// job file in a scratch directory, the root's own ZYLBatch, and ZYLInstallPath = the root as the
// only variable that the job reads.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ZYLTest {

// The text that the job file and ZYLInstallPath hold for a path: the path itself natively, a
// drive path for a program under Wine.
using PathText = std::function<std::string(const std::filesystem::path&)>;
std::string NativePathText(const std::filesystem::path& path);
std::string WinePathText(const std::filesystem::path& path);

struct JobFiles {
    std::filesystem::path jobFile;
    std::filesystem::path log;    // where --log puts the batch log
    std::filesystem::path index;  // the index the job must write
    std::string expectedIndex;
};

// Writes the tree (a file at the top, one in a subdirectory), the output directory and the job
// file into dir.
JobFiles WriteJob(const std::filesystem::path& dir, const PathText& text);

// Runs root/bin/ZYLBatch on a job in scratch with only ZYLInstallPath set and no library path, and
// checks with GoogleTest assertions that the job succeeded, started root's code/bin generator,
// and that every library of ours that the host loaded came from root.
void ExpectJobRunsFromRoot(const std::filesystem::path& root, const std::filesystem::path& scratch);

}  // namespace ZYLTest
