// What tells whether a directory changed since it was listed: its identity and its latest stamp.
// Pure, so that the rule is the same on every system and its table runs everywhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ZYLGenerator {

struct DirectoryStamp {
    std::uint64_t volume = 0;
    std::uint64_t idHigh = 0;
    std::uint64_t idLow = 0;
    std::int64_t changed = 0;  // nanoseconds since 1970: POSIX's later of ctime and mtime;
                               // Windows's later of the last write and the last change
};

// Whether two stamps are of one directory, unchanged: the same identity and the same time. A
// directory put in another's place with the same time is another directory.
inline bool SameStamp(const DirectoryStamp& left, const DirectoryStamp& right) {
    return left.volume == right.volume && left.idHigh == right.idHigh &&
           left.idLow == right.idLow && left.changed == right.changed;
}

// A stamp's time from a directory's last write and its last change, as the system gives them:
// the later of the two. None where the file system keeps no change time (it gives 0): a last
// write can be set back by hand, and such a file system may give a directory put in another's
// place the identity of the one it replaced, so that nothing there tells a change.
inline std::optional<std::int64_t> StampTime(std::int64_t lastWrite, std::int64_t lastChange) {
    if (lastChange == 0) return std::nullopt;
    return std::max(lastWrite, lastChange);
}

}  // namespace ZYLGenerator
