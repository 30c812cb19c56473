#include "runner/ScratchDirectory.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <system_error>

#include "HostFiles.h"
#include "runner/PrivateFiles.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

bool ScratchDirectory::Make(SystemError& failure) {
    std::error_code error;
    // Its real path, found once: absolute, so that a relative TMPDIR ("-tmp") still names it
    // wherever it is used, and through no link, whose owner could lead it elsewhere meanwhile.
    fs::path base = fs::temp_directory_path(error);
    if (!error) base = fs::canonical(base, error);
    if (error) {
        failure = ErrorCodeFailure(error);
        return false;
    }
    m_parent = Utf8FromPath(base);
    // Whoever may move a directory above it aside may put a tree of theirs at its path.
    for (fs::path above = base;; above = above.parent_path()) {
        if (!OthersCannotRearrange(Utf8FromPath(above), failure)) {
            if (above != base) failure.text = Utf8FromPath(above) + ": " + failure.text;
            return false;
        }
        if (above == above.parent_path()) break;
    }
    std::random_device seed;
    std::mt19937_64 random(
        seed() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Private whatever the umask: in a shared temporary directory no one else may put a file of
    // the run's into it, take one out or replace one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("ZYLBatch-" + std::to_string(random()));
        if (MakePrivateDirectory(Utf8FromPath(candidate), m_identity, failure)) {
            m_path = candidate;
            return true;
        }
        if (ZYLSystem::AsErrno(failure) != EEXIST) return false;
    }
    failure = ZYLSystem::ErrnoInWords(EEXIST, "no free name");
    return false;
}

std::string ScratchDirectory::File(const std::string& name) const {
    return Utf8FromPath(m_path / name);
}

void ScratchDirectory::Remove() {
    std::error_code error;
    SystemError replaced;
    if (!m_path.empty() && IsTheFileWritten(Utf8FromPath(m_path), m_identity, replaced)) {
        fs::remove_all(m_path, error);
    }
    m_path.clear();
}

}  // namespace ZYLBatch
