// What went wrong, kept as data so that the main thread alone formats the one message the
// generator prints.
#pragma once

#include <string>

namespace ZYLGenerator {

struct Failure {
    std::string action;  // "cannot read directory", "cannot write index", ...
    std::string path;    // UTF-8
    int error = 0;       // errno, or a Windows error code
    std::string cause;   // when set, said instead of the system's text for error
};

// "<action> "<path>": <cause>", the system's text for the error when no cause was given.
std::string Describe(const Failure& failure);

}  // namespace ZYLGenerator
