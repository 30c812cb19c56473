#include "JobList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "HostFiles.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

// The directory's "*.job" files (directories of that name left out), by bytewise UTF-8 name.
bool ListJobFiles(const fs::path& directory, std::vector<std::string>& files, std::string& cause) {
    std::error_code error;
    std::vector<std::pair<std::string, fs::path>> found;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& entry = it->path();
        if (entry.extension() != ".job") continue;
        std::error_code typeError;
        if (fs::is_directory(it->status(typeError))) continue;
        found.emplace_back(Utf8FromPath(entry.filename()), entry);
    }
    if (error) {
        cause = "cannot list the directory: " + error.message();
        return false;
    }
    if (found.empty()) {
        cause = "the directory holds no *.job file";
        return false;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found) files.push_back(Utf8FromPath(entry.second));
    return true;
}

}  // namespace

JobListResult ExpandJobList(const std::vector<std::string>& arguments) {
    JobListResult result;
    for (const std::string& argument : arguments) {
        std::error_code error;
        const fs::path path = PathFromUtf8(argument);
        if (!fs::is_directory(path, error)) {
            result.files.push_back(argument);
            continue;
        }
        std::string cause;
        if (!ListJobFiles(path, result.files, cause)) {
            result.files.clear();
            result.error = argument + ": " + cause;
            return result;
        }
    }
    return result;
}

}  // namespace ZYLBatch
