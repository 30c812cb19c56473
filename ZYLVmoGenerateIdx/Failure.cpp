/*
 * Builds the failure for exhausted memory and turns a failure into its one-line message, where a
 * cause that is set wins.
 */
#include "Failure.h"

#include <cerrno>

namespace ZYLGenerator {

Failure OutOfMemoryReading(const std::string& root) {
    return Failure{"cannot read directory", root, ZYLSystem::ErrorFromErrno(ENOMEM), ""};
}

std::string Describe(const Failure& failure) {
    return failure.action + " \"" + failure.path +
           "\": " + (failure.cause.empty() ? failure.error.text : failure.cause);
}

}  // namespace ZYLGenerator
