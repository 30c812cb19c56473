// Options of our own that a benchmark program takes off its command line before Google Benchmark
// reads the rest.
#pragma once

namespace ZYLBench {

// Takes every "FLAG=N" off argv (argc shrinks accordingly) and answers the last N, or fallback.
long TakeLongFlag(int& argc, char** argv, const char* flag, long fallback);

}  // namespace ZYLBench
