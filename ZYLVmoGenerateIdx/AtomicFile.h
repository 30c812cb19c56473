// A file that appears whole or not at all: written to a temporary file beside it, then renamed
// over it. Until Commit succeeds, an earlier file of that name stays exactly as it was, and a
// failure (or the end of the object) removes the temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Failure.h"
#include "FileHandle.h"

namespace ZYLGenerator {

class AtomicFile {
  public:
    // failAfterBytes, for tests: the writes past that many bytes fail, as on a full disk.
    explicit AtomicFile(std::optional<std::uint64_t> failAfterBytes = std::nullopt)
        : m_room(failAfterBytes) {}
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Create(const std::string& path, Failure& failure);
    // A file of the owner's only, path in the open directory (SystemFile::OpenPrivateDirectory),
    // which must stay open until this object ends: created and renamed within what was opened.
    bool Create(DirectoryHandle directory, const std::string& path, Failure& failure);
    bool Write(const char* data, size_t size, Failure& failure);
    // Closes the temporary file and renames it over the target.
    bool Commit(Failure& failure);

  private:
    // With ownerOnly, only the owner may read and write the file (SystemFile::CreateTemporary).
    bool CreateTemporaryFor(const std::string& path, Failure& failure, bool ownerOnly);
    bool Fail(Failure& failure, const std::string& path, int error);
    void Discard();

    DirectoryHandle m_directory = kNoDirectory;
    std::string m_path;
    std::string m_temporaryPath;
    FileHandle m_file = kNoFile;
    std::optional<std::uint64_t> m_room;  // how many bytes may still be written, when limited
};

}  // namespace ZYLGenerator
