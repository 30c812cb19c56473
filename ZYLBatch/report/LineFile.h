// A file that takes whole lines, each in one system call (write(2), WriteFile) with nothing
// buffered in between, so that lines that several runs append to one file on a local file system
// never mix, however long they are, and a reader sees each line as soon as it is written.
#pragma once

#include <cstdint>
#include <string>

#include "HostError.h"

namespace ZYLBatch {

class LineFile {
  public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Creates or truncates the file, or with append creates it or opens it so that every write
    // lands at its end, whatever others appended meanwhile. False with the error.
    bool Open(const std::string& path, bool append, SystemError& error);
    bool IsOpen() const { return m_handle != kClosed; }

    // Whether the file ends at a line's start (it is empty, or its last byte is a line end) as it
    // was opened or as the last write left it: a run cut short may have left its last line
    // unfinished, and so may a write that a full disk cut.
    bool EndedAtLineStart() const { return m_endedAtLineStart; }

    // Writes the bytes in one call; only a full disk or a signal can leave a part, which the
    // next calls write. False with the error (and a part written leaves the file in a line).
    bool Write(const std::string& bytes, SystemError& error);

    // False with the error of closing.
    bool Close(SystemError& error);

  private:
    static constexpr std::intptr_t kClosed = -1;
    // Each system's own calls (posix/, win32/): the file opened for Open, with whether it ends at a
    // line's start; and the one handle closed.
    static bool OpenSystemFile(const std::string& path, bool append, std::intptr_t& handle,
                               bool& endedAtLineStart, SystemError& error);
    static bool CloseSystemFile(std::intptr_t handle, SystemError& error);

    std::intptr_t m_handle = kClosed;  // the descriptor, or the Windows handle
    bool m_append = false;
    bool m_endedAtLineStart = true;
};

}  // namespace ZYLBatch
