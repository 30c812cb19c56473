// The part of the atomic file that does not depend on the system; AtomicFilePosix.cpp and
// AtomicFileWin32.cpp hold the rest.
#include "AtomicFile.h"

namespace ZYLGenerator {

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(Failure& failure, const std::string& path, int error) {
    failure.action = "cannot write index";
    failure.path = path;
    failure.error = error;
    Discard();
    return false;
}

}  // namespace ZYLGenerator
