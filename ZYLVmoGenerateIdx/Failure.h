// What went wrong, kept as data so that the main thread alone formats the one message the
// generator prints.
#pragma once

#include <string>

#include "ZYLSystemError.h"

namespace ZYLGenerator {

struct Failure {
    std::string action;  // "cannot read directory", "cannot write index", ...
    std::string path;    // UTF-8
    ZYLSystem::SystemError error;
    std::string cause;  // when set, said instead of the system's text for error
};

// The walk's failure when memory ran out: said of the tree's root, in the C runtime's words for
// ENOMEM.
Failure OutOfMemoryReading(const std::string& root);

// "<action> "<path>": <cause>", the system's text for the error when no cause was given.
std::string Describe(const Failure& failure);

}  // namespace ZYLGenerator
