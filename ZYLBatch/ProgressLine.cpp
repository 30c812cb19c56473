/*
 * Keeps one status line on standard error, redrawn in place after a carriage return. m_drawn holds
 * the text now on screen: Show skips an unchanged text, and Clear and Finish do nothing while it
 * is empty.
 */
#include "ProgressLine.h"

#include <cstdio>

namespace ZYLBatch {

std::string ProgressText(const ProgressCounts& counts) {
    const long long seconds = counts.elapsed.count() / 1000;
    char elapsed[32];
    // Minutes do not roll over into hours: 3725999 ms gives 3725 s, shown as 62:05.
    std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", seconds / 60, seconds % 60);
    return "ZYLBatch: " + std::to_string(counts.done) + "/" + std::to_string(counts.total) +
           " done, " + std::to_string(counts.running) + " running, " +
           std::to_string(counts.failed) + " failed, " + elapsed + " elapsed";
}

void ProgressLine::Show(const ProgressCounts& counts) {
    if (!m_shown) return;
    const std::string text = ProgressText(counts);
    if (text == m_drawn) return;
    // Blanks cover what a longer line left behind; no terminal escape codes are needed.
    std::string line = "\r" + text;
    if (m_drawn.size() > text.size()) line.append(m_drawn.size() - text.size(), ' ');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_drawn = text;
}

void ProgressLine::Clear() {
    if (!m_shown || m_drawn.empty()) return;
    // The second return puts the cursor at the line's start for whatever is written next.
    std::fputs(("\r" + std::string(m_drawn.size(), ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    m_drawn.clear();
}

void ProgressLine::Finish() {
    if (!m_shown || m_drawn.empty()) return;
    std::fputs("\n", stderr);
    std::fflush(stderr);
    m_drawn.clear();
}

}  // namespace ZYLBatch
