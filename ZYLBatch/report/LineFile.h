// A file that takes whole lines, each in one system call (write(2), WriteFile) with nothing
// buffered in between, so that lines that several runs append to one file on a local file system
// never mix, however long they are, and a reader sees each line as soon as it is written.
#pragma once

#include <cstddef>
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

    // Writes the bytes in one call, after a line end when the file does not end at a line's start:
    // a run cut short (SIGKILL, a full disk) may have left its last line unfinished, a run that
    // appends beside this one as well, so an appended file is looked at as it ends just before
    // each write. Only a full disk or a signal can leave a part, which the next calls write.
    // False with the error (and a part written that stops within a line has the next write end
    // that line first, on every system).
    bool Write(const std::string& bytes, SystemError& error);

    // False with the error of closing.
    bool Close(SystemError& error);

  private:
    static constexpr std::intptr_t kClosed = -1;
    // Each system's own calls (posix/, win32/): the file opened for Open, and the one handle
    // closed.
    static bool OpenSystemFile(const std::string& path, bool append, std::intptr_t& handle,
                               SystemError& error);
    static bool CloseSystemFile(std::intptr_t handle, SystemError& error);
    // The turn that the appending runs of one file take while each looks at its end and writes,
    // where the system needs one; true when this run holds it, to give back after the write.
    static bool TakeAppendTurn(std::intptr_t handle);
    static void GiveAppendTurn(std::intptr_t handle);
    // Whether the file ends at a line's start as it stands now (it is empty, or its last byte is
    // a line end); known when that cannot be read (a file that may only be written to).
    static bool EndsAtLineStart(std::intptr_t handle, bool known);
    // The bytes in as few calls as the system takes; done says how many were written.
    static bool WriteAll(std::intptr_t handle, const std::string& bytes, std::size_t& done,
                         SystemError& error);

    std::intptr_t m_handle = kClosed;  // the descriptor, or the Windows handle
    bool m_append = false;
    bool m_endedAtLineStart = true;  // as this file's own writes left it
};

}  // namespace ZYLBatch
