#if defined(_WIN32)

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "WideText.h"

namespace ZYLGenerator {

namespace {

std::string DirectoryOf(const std::string& path) {
    size_t separator = path.find_last_of("\\/:");
    if (separator == std::string::npos) return "";
    return path.substr(0, separator + 1);
}

// Whether the file name of path, with extra more characters, still fits in a directory entry.
bool NameFits(const std::string& path, size_t extra) {
    size_t separator = path.find_last_of("\\/:");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return ToWide(name).size() + extra <= 255;
}

}  // namespace

void AtomicFile::Discard() {
    if (m_open) CloseHandle(static_cast<HANDLE>(m_handle));
    m_open = false;
    if (!m_temporaryPath.empty()) DeleteFileW(SystemPath(ToWide(m_temporaryPath)).c_str());
    m_temporaryPath.clear();
}

bool AtomicFile::Create(const std::string& path, Failure& failure) {
    m_path = path;
    if (const char* limit = std::getenv("ZYL_GENERATOR_FAIL_AFTER_BYTES")) {
        m_limited = true;
        m_room = std::strtoull(limit, nullptr, 10);
    }
    const std::string suffix = ".tmp" + std::to_string(GetCurrentProcessId()) + "-";
    bool shortName = !NameFits(path, suffix.size() + 3);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // Beside the target, so that the rename stays within one volume; a short name when the
        // target's name leaves no room for the suffix.
        std::string candidate =
            shortName ? DirectoryOf(path) + "ZYLNxoIdx" + suffix + std::to_string(attempt)
                      : path + suffix + std::to_string(attempt);
        HANDLE handle = CreateFileW(SystemPath(ToWide(candidate)).c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_handle = handle;
            m_open = true;
            m_temporaryPath = candidate;
            return true;
        }
        DWORD error = GetLastError();
        if (error == ERROR_FILENAME_EXCED_RANGE && !shortName) {
            shortName = true;
        } else if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return Fail(failure, path, static_cast<int>(error));
        }
    }
    return Fail(failure, path, ERROR_FILE_EXISTS);
}

bool AtomicFile::Write(const char* data, size_t size, Failure& failure) {
    size_t allowed = size;
    if (m_limited) allowed = static_cast<size_t>(std::min<std::uint64_t>(size, m_room));
    size_t written = 0;
    while (written < allowed) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(allowed - written, 1u << 30));
        DWORD count = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), data + written, chunk, &count, nullptr)) {
            return Fail(failure, m_path, static_cast<int>(GetLastError()));
        }
        if (count == 0) return Fail(failure, m_path, ERROR_WRITE_FAULT);
        written += count;
    }
    if (m_limited) {
        m_room -= allowed;
        if (allowed < size) return Fail(failure, m_path, ERROR_DISK_FULL);
    }
    return true;
}

bool AtomicFile::Commit(Failure& failure) {
    m_open = false;
    if (!CloseHandle(static_cast<HANDLE>(m_handle))) {
        return Fail(failure, m_path, static_cast<int>(GetLastError()));
    }
    if (!MoveFileExW(SystemPath(ToWide(m_temporaryPath)).c_str(),
                     SystemPath(ToWide(m_path)).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return Fail(failure, m_path, static_cast<int>(GetLastError()));
    }
    m_temporaryPath.clear();
    return true;
}

}  // namespace ZYLGenerator

#endif
