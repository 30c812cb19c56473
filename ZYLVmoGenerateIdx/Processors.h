// How many processors the walk can use, and whether its threads wait on the disk.
#pragma once

#include <cstdint>

namespace ZYLGenerator {

// The processors that this process may run on (its affinity), at least 1: a program pinned to
// one processor gains nothing from more threads.
unsigned UsableProcessors();

// The blocks that the calling thread has had read from a disk so far (only what missed the cache),
// or 0 always where the system does not count them per thread: a walk whose reads go to the disk
// waits on it, and more threads keep more reads in flight.
std::uint64_t BlocksReadByThisThread();

}  // namespace ZYLGenerator
