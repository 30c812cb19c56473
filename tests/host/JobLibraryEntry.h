// The entry of a job library written for the host's tests: exported by its plain name, with C
// linkage, as the real job library exports batchmain.
#pragma once

#if defined(_WIN32)
#define ZYL_TEST_ENTRY extern "C" __declspec(dllexport)
#else
#define ZYL_TEST_ENTRY extern "C" __attribute__((visibility("default")))
#endif
