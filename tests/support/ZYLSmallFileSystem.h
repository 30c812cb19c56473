// A small file system of the test's own (POSIX, where the test may mount one): a tmpfs in a mount
// namespace of a forked child, so that what runs there meets a full disk for real.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace ZYLTest {

// What body answered in the mount namespace; mounted is false when this machine does not let the
// test mount a file system, and cause then names the call that failed and what it needs.
struct ContainedOutcome {
    bool mounted = false;
    std::string report;
    std::string cause;
};

// Forks; the child mounts a tmpfs of `bytes` on `directory` in a mount namespace of its own (the
// programs it starts share it), runs body and hands back what body answered.
ContainedOutcome RunOnSmallFileSystem(const std::filesystem::path& directory, std::size_t bytes,
                                      const std::function<std::string()>& body);

}  // namespace ZYLTest
