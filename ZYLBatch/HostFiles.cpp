#include "HostFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "ZYLUtfText.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace ZYLBatch {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* Open(const std::string& path, const char* mode) {
#if defined(_WIN32)
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(PathFromUtf8(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string ErrorText(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

}  // namespace

std::filesystem::path PathFromUtf8(const std::string& text) {
#if defined(_WIN32)
    return std::filesystem::u8path(text);
#else
    return std::filesystem::path(text);
#endif
}

std::string Utf8FromPath(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.u8string();
#else
    return path.string();
#endif
}

bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& cause) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(Open(path, "rb"));
    if (!file) {
        cause = ErrorText(errno);
        return false;
    }
    content.clear();
    char buffer[16384];
    while (content.size() <= limit) {
        errno = 0;
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
        const std::size_t count = std::fread(buffer, 1, wanted, file.get());
        content.append(buffer, count);
        if (count < wanted) break;
    }
    // A directory opens on POSIX and fails on the first read.
    if (std::ferror(file.get())) {
        cause = ErrorText(errno);
        return false;
    }
    return true;
}

std::FILE* OpenForWriting(const std::string& path, bool append, std::string& cause) {
    errno = 0;
    std::FILE* file = Open(path, append ? "ab" : "wb");
    if (!file) cause = ErrorText(errno);
    return file;
}

bool MakeDirectories(const std::string& path, std::string& cause) {
    std::error_code error;
    const std::filesystem::path directory = PathFromUtf8(path);
    std::filesystem::create_directories(directory, error);
    if (!error && std::filesystem::is_directory(directory, error)) return true;
    cause = error ? error.message() : "not a directory";
    return false;
}

std::string JobFileInDirectory(const std::string& directory, const std::string& jobFile,
                               const std::string& suffix) {
    const std::string name = Utf8FromPath(PathFromUtf8(jobFile).filename()) + suffix;
    return Utf8FromPath(PathFromUtf8(directory) / PathFromUtf8(name));
}

void MakeStandardOutputBinary() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

#if defined(_WIN32)
std::string Utf8FromWide(const wchar_t* text, std::size_t length) {
    return ZYLPathText::Utf8FromWide(std::wstring_view(text, length));
}
#endif

}  // namespace ZYLBatch
