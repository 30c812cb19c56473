// A batch run's own directory for the files of its jobs that have no place of their own (their
// logs and states without --log-dir and --state-dir, what their hosts write, the checked copies of
// the job files): $TMPDIR/ZYLBatch-<n>/, fresh for the run, entered by its owner only, and removed
// at its end.
#pragma once

#include <filesystem>
#include <string>

#include "HostError.h"
#include "PrivateFiles.h"

namespace ZYLBatch {

class ScratchDirectory {
  public:
    ScratchDirectory() = default;
    ~ScratchDirectory() { Remove(); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Makes a private directory (MakePrivateDirectory) of a new name in the system's temporary
    // directory, unless others could move it aside there (OthersCannotRearrange). False with the
    // error.
    bool Make(SystemError& failure);

    // The temporary directory that Make made it in, or tried to; empty when none was found.
    const std::string& Parent() const { return m_parent; }

    // The absolute path of a file in it.
    std::string File(const std::string& name) const;

    // Removes it with everything in it, but only while its path still names the directory that
    // Make made; also before a run ends by a stop, which skips destructors.
    void Remove();

  private:
    std::filesystem::path m_path;
    FileIdentity m_identity;
    std::string m_parent;
};

}  // namespace ZYLBatch
