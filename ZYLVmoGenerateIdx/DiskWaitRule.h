// When a walk waits on the disk. A walk whose threads found, this many times in a row, that the
// directories they had read since they last looked came from the disk (not from the cache) waits
// on it: it may then run more threads than processors, since a thread waiting on a read costs no
// processor and the disk serves many reads at once. In a row, so that a cached tree of which the
// system has dropped a few directories keeps to the processors. Each thread looks after every few
// directories (a system call each time) at the blocks that it alone has read; the leader's first
// batch is looked at four times. Pure: the walk asks the system, this only counts.
#pragma once

#include <cstdint>

namespace ZYLGenerator {

constexpr unsigned kDiskLooksInARow = 4;
constexpr unsigned kDirectoriesBetweenLooks = 8;

enum class DiskLook { none, cached, fromDisk };

// One thread's looks at what it read from the disk.
class ThreadDiskLooks {
  public:
    // Where its count of blocks read starts.
    void Start(std::uint64_t blocks) { m_blocksRead = blocks; }

    // After each directory the thread read: whether it is time to look (and to ask the blocks).
    bool DueAfterDirectory() {
        if (++m_sinceLooked < kDirectoriesBetweenLooks) return false;
        m_sinceLooked = 0;
        return true;
    }

    // The look, given the blocks the thread has read by now: from the disk when it read any
    // since it last looked.
    DiskLook Look(std::uint64_t blocks) {
        const bool read = blocks != m_blocksRead;
        m_blocksRead = blocks;
        return read ? DiskLook::fromDisk : DiskLook::cached;
    }

  private:
    std::uint64_t m_blocksRead = 0;  // by this thread from the disk, when it last looked
    unsigned m_sinceLooked = 0;      // directories read since
};

// The threads' looks as the walk counts them, one after the other: true once the last
// kDiskLooksInARow of them found disk reads. A look of none counts for nothing.
class DiskLooksInARow {
  public:
    bool Count(DiskLook look) {
        if (look != DiskLook::none) m_inARow = look == DiskLook::fromDisk ? m_inARow + 1 : 0;
        return m_inARow >= kDiskLooksInARow;
    }

  private:
    unsigned m_inARow = 0;
};

}  // namespace ZYLGenerator
