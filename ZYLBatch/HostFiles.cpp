/*
 * Reads files into strings under a size limit, and helps open, name and track errors of files
 * being written. The two readers differ only in the open call; both hand the open file to one
 * shared loop, which owns it from then on.
 */
#include "HostFiles.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace ZYLBatch {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads file to its end, or one byte past limit, and closes it.
bool ReadUpTo(std::unique_ptr<std::FILE, FileCloser> file, std::size_t limit, std::string& content,
              SystemError& error) {
    content.clear();
    char buffer[16384];
    while (content.size() <= limit) {
        // Cleared before each read, so that a failure cannot report a code left by an earlier
        // call.
        errno = 0;
        // With limit 20000 the reads ask for 16384, then 3617 bytes; content of 20001 bytes tells
        // the caller that the file is too long.
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - content.size());
        const std::size_t count = std::fread(buffer, 1, wanted, file.get());
        content.append(buffer, count);
        // A short count means end of file or an error; ferror below tells which.
        if (count < wanted) break;
    }
    // A directory opens on POSIX and fails on the first read.
    if (std::ferror(file.get())) {
        error = ErrnoFailure(errno);
        return false;
    }
    return true;
}

}  // namespace

bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  SystemError& error) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(path, "rb", error));
    if (!file) return false;
    return ReadUpTo(std::move(file), limit, content, error);
}

bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                         SystemError& error) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularFileForReading(path, error));
    return file && ReadUpTo(std::move(file), limit, content, error);
}

std::FILE* OpenForWriting(const std::string& path, bool append, SystemError& error) {
    return OpenFile(path, append ? "ab" : "wb", error);
}

void NoteWriteFailure(bool failed, SystemError& firstError) {
    if (failed && !firstError) firstError = ErrnoFailure(errno != 0 ? errno : EIO);
}

std::string JobFileInDirectory(const std::string& directory, const std::string& jobFile,
                               const std::string& suffix) {
    // Only the last path component counts: a/x.job and b/x.job get the same file here.
    const std::string name = Utf8FromPath(PathFromUtf8(jobFile).filename()) + suffix;
    return Utf8FromPath(PathFromUtf8(directory) / PathFromUtf8(name));
}

}  // namespace ZYLBatch
