#include "report/LineFile.h"

namespace ZYLBatch {

LineFile::~LineFile() {
    SystemError error;
    Close(error);
}

bool LineFile::Open(const std::string& path, bool append, SystemError& error) {
    SystemError closing;
    Close(closing);
    if (!OpenSystemFile(path, append, m_handle, error)) return false;
    m_append = append;
    m_endedAtLineStart = true;
    return true;
}

bool LineFile::Close(SystemError& error) {
    if (m_handle == kClosed) return true;
    const std::intptr_t handle = m_handle;
    m_handle = kClosed;
    return CloseSystemFile(handle, error);
}

}  // namespace ZYLBatch
