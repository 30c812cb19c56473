// How far the walk has got, shown on a terminal: one line on standard error, rewritten a few
// times a second and cleared at the end. Not made at all when standard error is no terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ZYLTerminal.h"

namespace ZYLGenerator {

class WalkProgress {
  public:
    explicit WalkProgress(std::chrono::steady_clock::duration interval);

    // One more directory read, holding files files; shown when the interval has passed since the
    // last showing. Any thread may call it.
    void Count(std::uint64_t files);

    // Clears the line, when one was shown.
    void Finish();

  private:
    const std::chrono::steady_clock::duration m_interval;
    std::atomic<std::uint64_t> m_directories{0};
    std::atomic<std::uint64_t> m_files{0};
    std::atomic<std::chrono::steady_clock::rep> m_next;
    std::mutex m_output;
    ZYLSystem::RedrawnLine m_line;  // under m_output
};

// The progress for this process, shown at most once an interval: none unless standard error is a
// terminal.
std::unique_ptr<WalkProgress> ProgressOnTerminal(std::chrono::milliseconds interval);

}  // namespace ZYLGenerator
