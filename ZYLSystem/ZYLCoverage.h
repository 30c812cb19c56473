// A coverage build records what ran as the process exits; a process that ends by its own signal
// (a stop passed on by re-raising it, an end tied to a starter that is gone) never exits, so it
// writes the record first. Nothing in any other build.
#pragma once

#if defined(ZYL_COVERAGE)
extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
#endif

namespace ZYLSystem {

// Writes what ran so far and counts afresh from here, so that a process the signal does not end
// after all (caught, or blocked) still adds what it runs next at its exit.
inline void WriteCoverageBeforeOwnEnd() {
#if defined(ZYL_COVERAGE)
    __gcov_dump();
    __gcov_reset();
#endif
}

}  // namespace ZYLSystem
