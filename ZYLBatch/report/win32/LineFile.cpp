#include "report/LineFile.h"

#include <windows.h>

#include <algorithm>

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The byte that the appending runs of one file lock while they write: far past any end the file
// reaches, so that locking it blocks no write of anyone's.
OVERLAPPED AppendLock() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

}  // namespace

bool LineFile::OpenSystemFile(const std::string& path, bool append, std::intptr_t& opened,
                              SystemError& error) {
    // Appending: the right to append alone, without the right to write anywhere, makes every
    // WriteFile land at the file's end as one piece. Reading as well, for the last byte; a file
    // that may only be written to is opened for that alone.
    const DWORD write = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD disposition = append ? OPEN_ALWAYS : CREATE_ALWAYS;
    // The long form past MAX_PATH, as the host's other files are opened.
    const std::wstring wide = PathForOpening(path).wstring();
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
    opened = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

// A system that appends as a seek to the end and a write (Wine) needs the appending runs to take
// turns: each holds one lock of the file while it looks at its end and writes. Where the lock
// cannot be had, the write goes on without it.
bool LineFile::TakeAppendTurn(std::intptr_t handle) {
    OVERLAPPED lock = AppendLock();
    return LockFileEx(AsHandle(handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock) != 0;
}

void LineFile::GiveAppendTurn(std::intptr_t handle) {
    OVERLAPPED lock = AppendLock();
    UnlockFileEx(AsHandle(handle), 0, 1, 0, &lock);
}

bool LineFile::EndsAtLineStart(std::intptr_t handle, bool known) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(AsHandle(handle), &size)) return known;
    if (size.QuadPart == 0) return true;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((size.QuadPart - 1) & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
    char last = '\n';
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle), &last, 1, &read, &at) || read != 1) return known;
    return last == '\n';
}

bool LineFile::WriteAll(std::intptr_t handle, const std::string& bytes, std::size_t& done,
                        SystemError& error) {
    done = 0;
    while (done < bytes.size()) {
        const DWORD wanted =
            static_cast<DWORD>((std::min<std::size_t>)(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle), bytes.data() + done, wanted, &written, nullptr)) {
            error = ZYLSystem::LastSystemError();
            return false;
        }
        if (written == 0) {
            error = ZYLSystem::ErrorFromSystem(ERROR_DISK_FULL);
            return false;
        }
        done += written;
    }
    return true;
}

bool LineFile::CloseSystemFile(std::intptr_t handle, SystemError& error) {
    if (!CloseHandle(AsHandle(handle))) {
        error = ZYLSystem::LastSystemError();
        return false;
    }
    return true;
}

}  // namespace ZYLBatch
