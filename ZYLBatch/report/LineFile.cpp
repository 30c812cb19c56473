/*
 * Keeps one system handle and writes whole lines through it, remembering whether the last write
 * ended a line.
 */
#include "report/LineFile.h"

namespace ZYLBatch {

LineFile::~LineFile() {
    SystemError error;
    Close(error);
}

bool LineFile::Open(const std::string& path, bool append, SystemError& error) {
    SystemError closing;
    // Reopening first closes the earlier file, whose closing error is dropped.
    Close(closing);
    if (!OpenSystemFile(path, append, m_handle, error)) return false;
    m_append = append;
    m_endedAtLineStart = true;
    return true;
}

bool LineFile::Write(const std::string& bytes, SystemError& error) {
    // The turn comes before the look at the file's end, so that the look still holds when the
    // bytes are written.
    const bool turn = m_append && TakeAppendTurn(m_handle);
    if (m_append) m_endedAtLineStart = EndsAtLineStart(m_handle, m_endedAtLineStart);
    const std::string afterLineEnd = m_endedAtLineStart ? std::string() : "\n" + bytes;
    const std::string& whole = m_endedAtLineStart ? bytes : afterLineEnd;
    std::size_t done = 0;
    const bool written = WriteAll(m_handle, whole, done, error);
    if (turn) GiveAppendTurn(m_handle);
    if (done > 0) m_endedAtLineStart = whole[done - 1] == '\n';
    return written;
}

bool LineFile::Close(SystemError& error) {
    if (m_handle == kClosed) return true;
    const std::intptr_t handle = m_handle;
    // Marked closed before the call, so that a failed close is not tried again on the same handle.
    m_handle = kClosed;
    return CloseSystemFile(handle, error);
}

}  // namespace ZYLBatch
