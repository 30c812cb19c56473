// The job library, loaded at run time (it is not linked), and its entry points (posix/ and
// win32/JobLibrary.cpp).
#pragma once

#include <string>

#include "HostError.h"

namespace ZYLBatch {

using BatchMainFunction = int (*)();
using BatchMainQSTFunction = int (*)(int, char**);

class JobLibrary {
  public:
    JobLibrary() = default;
    ~JobLibrary();
    JobLibrary(const JobLibrary&) = delete;
    JobLibrary& operator=(const JobLibrary&) = delete;

    // Loads the library from the UTF-8 path. False with the system's error on failure.
    bool Load(const std::string& path, SystemError& failure);

    // The exported entry points, or null when the library lacks them.
    BatchMainFunction BatchMain() const;
    BatchMainQSTFunction BatchMainQST() const;

  private:
    using AnyFunction = void (*)();
    AnyFunction Find(const char* name) const;

    void* m_handle = nullptr;
};

}  // namespace ZYLBatch
