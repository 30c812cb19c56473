#include "DirectoryReader.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "WideText.h"

namespace ZYLGenerator {

namespace {

bool Fail(Failure& failure, const std::wstring& path, DWORD error) {
    failure.action = "cannot read directory";
    failure.path = ToUtf8(path);
    failure.error = ZYLSystem::ErrorFromWindows(error);
    return false;
}

std::wstring Child(const std::wstring& directory, const std::wstring& name) {
    std::wstring path = directory;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}

// A reparse point that stands for another name (a symbolic link, a junction) is not followed;
// others (deduplicated or cloud files, for instance) are ordinary entries.
bool IsLink(const WIN32_FIND_DATAW& data) {
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           IsReparseTagNameSurrogate(data.dwReserved0);
}

}  // namespace

ReadOutcome OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure) {
    std::wstring wide = ToWide(path);
    DWORD attributes = GetFileAttributesW(SystemPath(wide).c_str());
    DWORD error = attributes == INVALID_FILE_ATTRIBUTES      ? GetLastError()
                  : !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_DIRECTORY
                                                             : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
        Fail(failure, wide, error);
        return ReadOutcome::failed;
    }
    job = DirectoryJob{};
    job.path = wide;
    return ReadOutcome::read;
}

const char kNameSeparators[] = "\\/";

ReadOutcome ReadDirectory(DirectoryJob& job, const std::string& /*rootPath*/,
                          DirectoryListing& listing, Failure& failure) {
    WIN32_FIND_DATAW data;
    HANDLE search =
        FindFirstFileExW(SystemPath(Child(job.path, L"*")).c_str(), FindExInfoBasic, &data,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return ReadOutcome::read;  // not even "." (a drive's root)
        // A subdirectory removed, or replaced by a file, since it was listed; the root was
        // checked up front.
        bool gone = error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
        if (gone && GetFileAttributesW(SystemPath(job.path).c_str()) == INVALID_FILE_ATTRIBUTES) {
            return ReadOutcome::read;
        }
        Fail(failure, job.path, error);
        return ReadOutcome::failed;
    }
    std::string name;
    for (;;) {
        const wchar_t* wideName = data.cFileName;
        bool dots = wideName[0] == L'.' &&
                    (wideName[1] == L'\0' || (wideName[1] == L'.' && wideName[2] == L'\0'));
        if (!dots && !IsLink(data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)) {
            name.clear();
            AppendUtf8(name, wideName, wcslen(wideName));
            listing.Add(name.data(), name.size(),
                        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        }
        if (!FindNextFileW(search, &data)) {
            DWORD error = GetLastError();
            FindClose(search);
            if (error == ERROR_NO_MORE_FILES) return ReadOutcome::read;
            Fail(failure, job.path, error);
            return ReadOutcome::failed;
        }
    }
}

DirectoryJob SubdirectoryJob(const DirectoryJob& parent, std::string_view name) {
    DirectoryJob child;
    child.path = Child(parent.path, ToWide(name));
    return child;
}

// Windows has no small limit of open handles; a directory is read by its path.
void PrepareDescriptors(unsigned /*threads*/, std::optional<long> /*kept*/) {}

void ForgetDescriptors(DirectoryJob& /*job*/) {}

}  // namespace ZYLGenerator

namespace ZYLGenerator {

namespace {

// A FILETIME's 100-nanosecond steps since 1601 as nanoseconds since 1970.
std::int64_t Nanoseconds(std::int64_t fileTime) {
    return (fileTime - 116444736000000000LL) * 100;
}

std::int64_t FileTimeOf(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

}  // namespace

// A directory is read by its path; nothing to keep open.
void AnchorSubdirectories(DirectoryJob& /*job*/) {}

bool StampDirectory(DirectoryJob& job, const std::string& /*rootPath*/, DirectoryStamp& stamp) {
    HANDLE handle = CreateFileW(SystemPath(job.path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    bool known = GetFileInformationByHandle(handle, &information) &&
                 GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(handle);
    if (!known || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return false;
    }
    stamp.volume = information.dwVolumeSerialNumber;
    stamp.idHigh = information.nFileIndexHigh;
    stamp.idLow = information.nFileIndexLow;
    // The change time moves too when a stamp is set back by hand; a file system without one
    // (FAT) stamps nothing.
    const std::optional<std::int64_t> time =
        StampTime(FileTimeOf(information.ftLastWriteTime),
                  static_cast<std::int64_t>(basic.ChangeTime.QuadPart));
    if (!time) return false;
    stamp.changed = Nanoseconds(*time);
    return true;
}

}  // namespace ZYLGenerator
