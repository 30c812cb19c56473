// The one line of progress that a batch run shows on a terminal: jobs done of all, running,
// failed, time elapsed. It is redrawn in place and shows nothing unless standard error is a
// terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "ZYLTerminal.h"

namespace ZYLBatch {

struct ProgressCounts {
    std::size_t done = 0;
    std::size_t total = 0;
    std::size_t running = 0;
    std::size_t failed = 0;
    std::chrono::milliseconds elapsed{0};
};

// "ZYLBatch: 12/300 done, 4 running, 1 failed, 0:07 elapsed"
std::string ProgressText(const ProgressCounts& counts);

class ProgressLine {
  public:
    explicit ProgressLine(bool shown) : m_shown(shown) {}

    // Draws the line anew when it has changed.
    void Show(const ProgressCounts& counts);
    // Takes the line away, so that other output can be written (Show draws it again).
    void Clear();
    // Leaves the last line standing and ends it.
    void Finish();

  private:
    bool m_shown;
    ZYLSystem::RedrawnLine m_line;
};

}  // namespace ZYLBatch
