// The exit statuses of ZYLVmoGenerateIdx, each with what it tells its caller (--help's page,
// docs/man/ZYLVmoGenerateIdx.1 and docs/INDEX_FORMAT.md say the same). The job takes any status
// but kSucceeded as a failed generation.
#pragma once

namespace ZYLGenerator {

// The index was written; --help and --version.
constexpr int kSucceeded = 0;

// A directory or the index failed (one line on standard error names the path and the cause), or
// the memory ran out.
constexpr int kFailed = 1;

// The operator's error: the command line (the usage line on standard error) or a setting of the
// environment out of its range.
constexpr int kUsageError = 2;

}  // namespace ZYLGenerator
