// A file that appears whole or not at all: written to a temporary file beside it, then renamed
// over it. Until Commit succeeds, an earlier file of that name stays exactly as it was, and a
// failure (or the end of the object) removes the temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Failure.h"
#include "FileHandle.h"

namespace ZYLGenerator {

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Create(const std::string& path, Failure& failure);
    bool Write(const char* data, size_t size, Failure& failure);
    // Closes the temporary file and renames it over the target.
    bool Commit(Failure& failure);

  private:
    bool Fail(Failure& failure, const std::string& path, int error);
    void Discard();

    std::string m_path;
    std::string m_temporaryPath;
    FileHandle m_file = kNoFile;
    // For tests: ZYL_GENERATOR_FAIL_AFTER_BYTES=N fails the writes after N bytes, as a full disk.
    bool m_limited = false;
    std::uint64_t m_room = 0;
};

}  // namespace ZYLGenerator
