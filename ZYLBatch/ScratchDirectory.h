// A batch run's own directory for the files of its jobs that have no place of their own (their
// logs and states without --log-dir and --state-dir, what their hosts write, the checked copies of
// the job files): $TMPDIR/ZYLBatch-<n>/, fresh for the run, entered by its owner only, and removed
// at its end.
#pragma once

#include <filesystem>
#include <string>

#include "HostError.h"

namespace ZYLBatch {

class ScratchDirectory {
  public:
    ScratchDirectory() = default;
    ~ScratchDirectory() { Remove(); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Makes a private directory (MakePrivateDirectory) of a new name in the system's temporary
    // directory. False with the error.
    bool Make(SystemError& failure);

    // The absolute path of a file in it.
    std::string File(const std::string& name) const;

    // Removes it with everything in it; also before a run ends by a stop, which skips destructors.
    void Remove();

  private:
    std::filesystem::path m_path;
};

}  // namespace ZYLBatch
