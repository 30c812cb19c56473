/*
 * Formats the counts as text and keeps the terminal line in step with it; when m_shown is false,
 * the three methods leave m_line alone.
 */
#include "runner/ProgressLine.h"

#include <cstdio>

namespace ZYLBatch {

std::string ProgressText(const ProgressCounts& counts) {
    // Whole seconds, rounded down: 67999 ms gives "1:07". Minutes do not roll over into hours, so
    // one hour is "60:00".
    const long long seconds = counts.elapsed.count() / 1000;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", seconds / 60, seconds % 60);
    return "ZYLBatch: " + std::to_string(counts.done) + "/" + std::to_string(counts.total) +
           " done, " + std::to_string(counts.running) + " running, " +
           std::to_string(counts.failed) + " failed, " + elapsed + " elapsed";
}

void ProgressLine::Show(const ProgressCounts& counts) {
    if (!m_shown) return;
    const std::string text = ProgressText(counts);
    // Unchanged text is not drawn again, so frequent calls cost no terminal output.
    if (text != m_line.Drawn()) m_line.Draw(text);
}

void ProgressLine::Clear() {
    if (m_shown) m_line.Clear();
}

void ProgressLine::Finish() {
    if (m_shown) m_line.End();
}

}  // namespace ZYLBatch
