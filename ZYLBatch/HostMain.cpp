// ZYLBatch, the batch host program: runs one batch job of the job library from a job file, or
// calls its command-line entry. See HostProgram.h and docs/HOST.md.
#include "HostMain.h"

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

#include "ExitStatus.h"
#include "HostProgram.h"

namespace ZYLBatch {

int HostMain(const std::vector<std::string>& args) {
    // Every host error names its cause in words, never the type of an exception.
    try {
        return RunHostProgram(args);
    } catch (const std::bad_alloc&) {
        std::fputs("ZYLBatch: out of memory\n", stderr);
    } catch (const std::length_error&) {
        // A size past what a string or vector can hold: the same cause in other words.
        std::fputs("ZYLBatch: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ZYLBatch: %s\n", error.what());
    } catch (...) {
        std::fputs("ZYLBatch: an unexpected failure\n", stderr);
    }
    return kHostError;
}

}  // namespace ZYLBatch
