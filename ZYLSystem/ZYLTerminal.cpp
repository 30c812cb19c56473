/*
 * Redraws one line on standard error in place, keeping the last text so that the next call knows
 * how much to blank.
 */
#include <cstdio>

#include "ZYLTerminal.h"

namespace ZYLSystem {

namespace {

void Write(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void RedrawnLine::Draw(const std::string& text) {
    std::string line = "\r" + text;
    // Lengths count bytes: "done" after "100 files" gets 9 - 4 = 5 blanks.
    if (m_drawn.size() > text.size()) line.append(m_drawn.size() - text.size(), ' ');
    Write(line);
    m_drawn = text;
}

void RedrawnLine::Clear() {
    if (m_drawn.empty()) return;
    Write("\r" + std::string(m_drawn.size(), ' ') + "\r");
    m_drawn.clear();
}

void RedrawnLine::End() {
    if (m_drawn.empty()) return;
    Write("\n");
    m_drawn.clear();
}

}  // namespace ZYLSystem
