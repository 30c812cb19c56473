/*
 * Turns a run's arguments into one flat list of job files. ExpandJobList copies plain arguments
 * and hands directories to ListJobFiles, which appends their job files to the same list. The first
 * directory that fails ends the expansion and empties the list.
 */
#include "JobList.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "HostFiles.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

// The directory's "*.job" files (directories of that name left out), by bytewise UTF-8 name.
bool ListJobFiles(const fs::path& directory, std::vector<std::string>& files,
                  SystemError& failure) {
    std::error_code error;
    std::vector<std::pair<std::string, fs::path>> found;
    // A failed open or increment sets error and ends the loop; the check below then drops the
    // partial listing.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& entry = it->path();
        if (entry.extension() != ".job") continue;
        // A separate code, so that an entry whose type cannot be read stays listed instead of
        // ending the scan.
        std::error_code typeError;
        if (fs::is_directory(it->status(typeError))) continue;
        found.emplace_back(Utf8FromPath(entry.filename()), entry);
    }
    if (error) {
        failure = ErrorCodeFailure(error);
        failure.text = "cannot list the directory: " + failure.text;
        return false;
    }
    if (found.empty()) {
        failure = {ENOENT, "the directory holds no *.job file"};
        return false;
    }
    // Directory iteration has no specified order; sorting here makes it repeatable while the
    // arguments keep theirs.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found) files.push_back(Utf8FromPath(entry.second));
    return true;
}

}  // namespace

bool ExpandJobList(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                   SystemError& error) {
    files.clear();
    for (const std::string& argument : arguments) {
        std::error_code typeError;
        const fs::path path = PathFromUtf8(argument);
        if (!fs::is_directory(path, typeError)) {
            files.push_back(argument);
            continue;
        }
        if (!ListJobFiles(path, files, error)) {
            files.clear();
            error.text = argument + ": " + error.text;
            return false;
        }
    }
    return true;
}

}  // namespace ZYLBatch
