// How many processors the walk can use.
#pragma once

namespace ZYLGenerator {

// The processors that this process may run on (its affinity), at least 1: a program pinned to
// one processor gains nothing from more threads.
unsigned UsableProcessors();

}  // namespace ZYLGenerator
