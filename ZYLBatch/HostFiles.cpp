#include "HostFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace ZYLBatch {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ErrorText(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

// Reads file to its end, or one byte past limit, and closes it.
bool ReadUpTo(std::unique_ptr<std::FILE, FileCloser> file, std::size_t limit, std::string& content,
              std::string& cause) {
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

}  // namespace

bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& cause) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb"));
    if (!file) {
        cause = ErrorText(errno);
        return false;
    }
    return ReadUpTo(std::move(file), limit, content, cause);
}

bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                         std::string& cause) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFileForReading(path, cause));
    return file && ReadUpTo(std::move(file), limit, content, cause);
}

std::FILE* OpenForWriting(const std::string& path, bool append, std::string& cause) {
    errno = 0;
    std::FILE* file = OpenFile(path, append ? "ab" : "wb");
    if (!file) cause = ErrorText(errno);
    return file;
}

bool WriteNewFile(const std::string& path, const std::string& content, std::string& cause) {
    std::FILE* file = OpenNewFile(path, cause);
    if (!file) return false;
    int error = 0;
    errno = 0;
    NoteWriteFailure(std::fwrite(content.data(), 1, content.size(), file) != content.size(), error);
    errno = 0;
    NoteWriteFailure(std::fclose(file) != 0, error);
    if (error != 0) cause = ErrorText(error);
    return error == 0;
}

void NoteWriteFailure(bool failed, int& firstError) {
    if (failed && firstError == 0) firstError = errno != 0 ? errno : EIO;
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

}  // namespace ZYLBatch
