// Standard error on a terminal: whether it is one, and the one line that a program redraws there
// in place to show its progress.
#pragma once

#include <string>

namespace ZYLSystem {

// Whether standard error is a terminal (on Windows a console or another character device).
bool StandardErrorIsTerminal();

// A line on standard error that each Draw replaces: a carriage return, the text, and blanks over
// what a longer line before it left (no terminal escape codes are needed). Not thread-safe.
class RedrawnLine {
  public:
    void Draw(const std::string& text);
    // Blanks the line and returns to its start, so that other output can be written.
    void Clear();
    // Leaves the line standing and ends it.
    void End();
    // What is drawn now, empty when nothing is.
    const std::string& Drawn() const { return m_drawn; }

  private:
    std::string m_drawn;
};

}  // namespace ZYLSystem
