/*
 * Turns the arguments of a run into one flat list of job files. ExpandJobList takes the arguments
 * in order and hands each directory to ListJobFiles, which classifies the entries with ExtensionOf
 * and appends the taken ones to the shared list. An error stops the walk and empties the list,
 * while the warnings gathered up to then stay.
 */
#include "runner/JobList.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "HostFiles.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

enum class JobExtension { kNone, kTaken, kOtherLetterCase };

// ".job" in any letter case is ".job" where the extension does not keep its case, as the system
// lists such files for "*.job"; the letters of "job" have no other forms to fold.
JobExtension ExtensionOf(const fs::path& entry) {
    // A file named just ".job" has no extension for std::filesystem, so it ends as kNone.
    const std::string extension = Utf8FromPath(entry.extension());
    if (extension == ".job") return JobExtension::kTaken;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const bool otherCase =
        extension.size() == 4 && std::equal(extension.begin(), extension.end(), ".job",
                                            [&](char a, char b) { return lower(a) == b; });
    if (!otherCase) return JobExtension::kNone;
    return ExtensionsKeepLetterCase() ? JobExtension::kOtherLetterCase : JobExtension::kTaken;
}

std::string NotTakenWarning(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string text =
        "warning: not taken, as only the extension \".job\" in small letters names "
        "a job file here: ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
    return text;
}

// The directory's "*.job" files (directories of that name left out), by bytewise UTF-8 name, and
// the warning that names those of another letter case, or "".
bool ListJobFiles(const fs::path& directory, std::vector<std::string>& files, std::string& warning,
                  SystemError& failure) {
    std::error_code error;
    std::vector<std::pair<std::string, fs::path>> found;
    std::vector<std::string> otherCase;
    // A failed open or increment sets error and ends the loop, so the check after it refuses a
    // partial listing.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& entry = it->path();
        const JobExtension extension = ExtensionOf(entry);
        if (extension == JobExtension::kNone) continue;
        std::error_code typeError;
        // status follows links, so a link to a directory is left out too. When the status cannot
        // be had, the entry is kept; typeError is separate so that such a failure does not end the
        // loop.
        if (fs::is_directory(it->status(typeError))) continue;
        if (extension == JobExtension::kOtherLetterCase) {
            otherCase.push_back(Utf8FromPath(entry.filename()));
        } else {
            found.emplace_back(Utf8FromPath(entry.filename()), entry);
        }
    }
    if (error) {
        failure = ErrorCodeFailure(error);
        failure.text = "cannot list the directory: " + failure.text;
        return false;
    }
    // Set before the empty check, so that where case counts a directory holding only "B.JOB" gives
    // both this warning and the error.
    if (!otherCase.empty()) warning = NotTakenWarning(std::move(otherCase));
    if (found.empty()) {
        failure = ZYLSystem::ErrnoInWords(ENOENT, "the directory holds no *.job file");
        return false;
    }
    // Bytewise order puts "10.job" before "2.job" and "B.job" before "a.job".
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found) files.push_back(Utf8FromPath(entry.second));
    return true;
}

}  // namespace

bool ExpandJobList(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                   std::vector<std::string>& warnings, SystemError& error) {
    files.clear();
    warnings.clear();
    for (const std::string& argument : arguments) {
        std::error_code typeError;
        const fs::path path = PathFromUtf8(argument);
        // A path whose type cannot be told, such as a missing one, counts as no directory and is
        // listed unchanged.
        if (!fs::is_directory(path, typeError)) {
            files.push_back(argument);
            continue;
        }
        std::string warning;
        const bool listed = ListJobFiles(path, files, warning, error);
        if (!warning.empty()) warnings.push_back(argument + ": " + warning);
        if (!listed) {
            // Drops the files of earlier arguments too, not just this directory's.
            files.clear();
            error.text = argument + ": " + error.text;
            return false;
        }
    }
    return true;
}

}  // namespace ZYLBatch
