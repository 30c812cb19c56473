#include "ZYLProcessorCount.h"

#include <cstdio>

#include "ZYLWholeNumber.h"

namespace ZYLSystem {

namespace {

// A small file of the system's (cgroup files are a line), read whole up to a size they never reach.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    char buffer[4096];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, size);
}

// A decimal count, all digits, below 10^18.
std::optional<unsigned long long> Count(const std::string& text) {
    return ParseWholeNumber(text, 0, 999999999999999999ULL);
}

}  // namespace

std::optional<std::string> CgroupV2Path(const std::string& procSelfCgroup) {
    std::size_t at = 0;
    while (at < procSelfCgroup.size()) {
        std::size_t end = procSelfCgroup.find('\n', at);
        if (end == std::string::npos) end = procSelfCgroup.size();
        const std::string line = procSelfCgroup.substr(at, end - at);
        if (line.compare(0, 3, "0::") == 0 && line.size() > 3 && line[3] == '/') {
            return line.substr(3);
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> CpuMaxProcessors(const std::string& cpuMax) {
    std::string text = cpuMax;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    const auto quota = Count(text.substr(0, blank));
    const auto period = Count(text.substr(blank + 1));
    if (!quota || !period || *period == 0) return std::nullopt;
    const unsigned long long processors = (*quota + *period - 1) / *period;
    return static_cast<std::size_t>(processors == 0 ? 1 : processors);
}

std::optional<std::size_t> CgroupProcessorLimit(const std::string& root, const std::string& path) {
    // ".." is a cgroup outside the root that this process sees (another cgroup namespace's).
    if (path.empty() || path[0] != '/' || path.find("/..") != std::string::npos) {
        return std::nullopt;
    }
    std::optional<std::size_t> limit;
    // From the process's own cgroup up to the root, whose file stands there only when the root is
    // itself a cgroup below the system's (a container's view).
    std::string cgroup = path == "/" ? std::string() : path;
    for (;;) {
        if (const auto text = ReadSmallFile(root + cgroup + "/cpu.max")) {
            const auto processors = CpuMaxProcessors(*text);
            if (processors && (!limit || *processors < *limit)) limit = processors;
        }
        if (cgroup.empty()) return limit;
        cgroup.erase(cgroup.rfind('/'));
    }
}

std::optional<std::size_t> ProcessCgroupProcessorLimit(const std::string& procSelfCgroup,
                                                       const std::string& root) {
    const auto text = ReadSmallFile(procSelfCgroup);
    const auto path = text ? CgroupV2Path(*text) : std::nullopt;
    return path ? CgroupProcessorLimit(root, *path) : std::nullopt;
}

}  // namespace ZYLSystem
