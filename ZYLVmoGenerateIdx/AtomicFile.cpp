/*
 * Writes a file under a temporary name and renames it over the target in Commit. The calls go
 * Create, then Write as often as needed, then Commit. They share the open handle and the temporary
 * path, which together say what is left to clean up. A failing step goes through Fail, which
 * records the error and discards the temporary file, so the object needs a new Create after it.
 */
#include "AtomicFile.h"

#include <algorithm>

#include "SystemFile.h"

namespace ZYLGenerator {

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(Failure& failure, const std::string& path, int error) {
    failure.action = "cannot write index";
    failure.path = path;
    failure.error = ZYLSystem::ErrorFromSystem(error);
    Discard();
    return false;
}

// Safe to repeat: the handle and the path are reset here, so a destructor that runs after Fail or
// Commit finds nothing to close or remove.
void AtomicFile::Discard() {
    if (m_file != kNoFile) SystemFile::Close(m_file);
    m_file = kNoFile;
    if (!m_temporaryPath.empty()) SystemFile::Remove(m_directory, m_temporaryPath);
    SystemFile::ForgetTemporary();
    m_temporaryPath.clear();
}

bool AtomicFile::Create(const std::string& path, Failure& failure) {
    return CreateTemporaryFor(path, failure, false);
}

bool AtomicFile::CreateTemporaryFor(const std::string& path, Failure& failure, bool ownerOnly) {
    m_path = path;
    SystemFile::RemoveTemporaryOnStops();
    const std::string suffix = ".tmp" + SystemFile::ProcessTag() + "-";
    // The 3 leaves room for the attempt number, which has at most three digits (0 to 999).
    bool shortName = !SystemFile::NameFits(path, suffix.size() + 3);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // Beside the target, so that the rename stays within one file system; a short name
        // when the target's name leaves no room for the suffix.
        std::string candidate = shortName ? SystemFile::DirectoryOf(path) + "ZYLNxoIdx" + suffix +
                                                std::to_string(attempt)
                                          : path + suffix + std::to_string(attempt);
        int error = 0;
        switch (SystemFile::CreateTemporary(m_directory, candidate, ownerOnly, m_file,
                                            m_temporaryPath, error)) {
            case SystemFile::Created::created:
                return true;
            case SystemFile::Created::nameTooLong:
                if (shortName) return Fail(failure, path, error);
                // The next round uses the short name, with the next number; a short name that is
                // still too long ends in failure above.
                shortName = true;
                break;
            case SystemFile::Created::exists:
                break;
            case SystemFile::Created::failed:
                return Fail(failure, path, error);
        }
    }
    return Fail(failure, path, SystemFile::kFileExists);
}

bool AtomicFile::Create(DirectoryHandle directory, const std::string& path, Failure& failure) {
    m_directory = directory;
    return CreateTemporaryFor(path, failure, true);
}

bool AtomicFile::Write(const char* data, size_t size, Failure& failure) {
    size_t allowed = size;
    // With 10 bytes of room and 16 to write, 10 are written, the room drops to 0 and the call
    // fails as disk full.
    if (m_room) allowed = static_cast<size_t>(std::min<std::uint64_t>(size, *m_room));
    if (int error = SystemFile::WriteAll(m_file, data, allowed))
        return Fail(failure, m_path, error);
    if (m_room) {
        *m_room -= allowed;
        if (allowed < size) return Fail(failure, m_path, SystemFile::kDiskFull);
    }
    return true;
}

bool AtomicFile::Commit(Failure& failure) {
    FileHandle file = m_file;
    // Given up before closing, so that Discard does not close the same handle again when Close
    // fails.
    m_file = kNoFile;
    if (int error = SystemFile::Close(file)) return Fail(failure, m_path, error);
    if (int error = SystemFile::Replace(m_directory, m_temporaryPath, m_path)) {
        return Fail(failure, m_path, error);
    }
    SystemFile::ForgetTemporary();
    // Without this the destructor would try to remove a name that the rename has already used up.
    m_temporaryPath.clear();
    return true;
}

}  // namespace ZYLGenerator
