/*
 * Writes bytes to a file through a system handle, either from an empty file or at the end of an
 * existing one. Open first closes the file held before and notes whether the present content ends
 * with a line break; Write then needs that open handle. Close may be called repeatedly, and the
 * destructor calls it but drops its error.
 */
#include "LineFile.h"

#include <windows.h>

#include <algorithm>

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

LineFile::~LineFile() {
    SystemError error;
    Close(error);
}

bool LineFile::Open(const std::string& path, bool append, SystemError& error) {
    SystemError closing;
    Close(closing);
    // Appending: the right to append alone, without the right to write anywhere, makes every
    // WriteFile land at the file's end as one piece. Reading as well, for the last byte; a file
    // that may only be written to is opened for that alone.
    const DWORD write = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD disposition = append ? OPEN_ALWAYS : CREATE_ALWAYS;
    const std::wstring wide = PathFromUtf8(path).wstring();
    HANDLE handle = CreateFileW(wide.c_str(), write | GENERIC_READ, share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = CreateFileW(wide.c_str(), write, share, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = ZYLSystem::LastSystemError();
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    // Stays true for a new, emptied or empty file, and when the last byte cannot be read.
    m_endedAtLineStart = true;
    LARGE_INTEGER size{};
    if (append && GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
        OVERLAPPED at{};
        // The 64-bit offset is split in halves: for a size of 0x100000001 the last byte lies at
        // Offset 0, OffsetHigh 1.
        at.Offset = static_cast<DWORD>((size.QuadPart - 1) & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
        char last = '\n';
        DWORD read = 0;
        if (ReadFile(handle, &last, 1, &read, &at) && read == 1) m_endedAtLineStart = last == '\n';
    }
    return true;
}

bool LineFile::Write(const std::string& bytes, SystemError& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in 32 bits, so 2.5 GiB go out as 1, 1 and 0.5 GiB.
        const DWORD wanted =
            static_cast<DWORD>((std::min<std::size_t>)(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(AsHandle(m_handle), bytes.data() + done, wanted, &written, nullptr)) {
            error = ZYLSystem::LastSystemError();
            return false;
        }
        // Success without progress would repeat this loop forever, so it counts as a full disk.
        if (written == 0) {
            error = ZYLSystem::ErrorFromSystem(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

bool LineFile::Close(SystemError& error) {
    if (m_handle == kClosed) return true;
    const HANDLE handle = AsHandle(m_handle);
    // Cleared first, so that a failed close is never tried again on the same handle.
    m_handle = kClosed;
    if (!CloseHandle(handle)) {
        error = ZYLSystem::LastSystemError();
        return false;
    }
    return true;
}

}  // namespace ZYLBatch
