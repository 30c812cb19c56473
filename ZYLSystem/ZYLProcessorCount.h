// How many processors this process may use: the processors its affinity allows (on Linux the
// sched_getaffinity mask, on Windows the process affinity mask), bounded on Linux by the cgroup v2
// CPU quota (cpu.max) of its cgroup and of every cgroup above it, as container-aware runtimes
// count them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ZYLSystem {

// At least 1.
std::size_t UsableProcessors();

// The pure part, tested on text of the files.

// The cgroup v2 path of the process from the text of /proc/self/cgroup (its "0::<path>" line);
// none when the process is in no cgroup v2 hierarchy.
std::optional<std::string> CgroupV2Path(const std::string& procSelfCgroup);

// The processors that the text of a cpu.max file ("<quota> <period>", or "max <period>") allows:
// the quota over the period, rounded up, at least 1; none without a quota or for text that is not
// that form.
std::optional<std::size_t> CpuMaxProcessors(const std::string& cpuMax);

// The smallest quota of the cgroup at path below the cgroup v2 root directory root and of every
// cgroup above it (each directory's cpu.max, read where it stands); none when none sets one.
std::optional<std::size_t> CgroupProcessorLimit(const std::string& root, const std::string& path);

// The smallest quota over the cgroup v2 of this process, which the file procSelfCgroup (the text
// of /proc/self/cgroup) names below root, and over those above it; none when the file cannot be
// read, names no cgroup v2 or none sets a quota.
std::optional<std::size_t> ProcessCgroupProcessorLimit(const std::string& procSelfCgroup,
                                                       const std::string& root);

}  // namespace ZYLSystem
