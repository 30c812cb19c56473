// Whether the walk's threads wait on the disk (how many processors it may use is the system
// layer's ZYLProcessorCount.h).
#pragma once

#include <cstdint>

namespace ZYLGenerator {

// The blocks that the calling thread has had read from a disk so far (only what missed the cache),
// or 0 always where the system does not count them per thread: a walk whose reads go to the disk
// waits on it, and more threads keep more reads in flight.
std::uint64_t BlocksReadByThisThread();

}  // namespace ZYLGenerator
