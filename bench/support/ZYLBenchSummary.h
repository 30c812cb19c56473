// Runs the registered benchmarks and ends with the figures that matter side by side: ratios of two
// benchmarks' medians against a goal, and how a benchmark family grows with its size argument.
// A figure never fails the run: goals are only reported as met or missed.
#pragma once

#include <string>
#include <vector>

namespace ZYLBench {

// numerator / denominator, each a benchmark name with its arguments ("BM_Start/64"); an atMost
// of 0 shows the ratio without a goal.
struct RatioGoal {
    std::string label;
    std::string numerator;
    std::string denominator;
    double atMost;
};

// minuend - subtrahend: where the time between two benchmarks goes.
struct Difference {
    std::string label;
    std::string minuend;
    std::string subtrahend;
};

// The family's times at the sizes, as "family/size". The goal: the last step grows no faster than
// n log n (with some room for noise).
struct GrowthGoal {
    std::string label;
    std::string family;
    std::vector<long> sizes;
    bool goalNLogN;
};

// What to print after the runs, and flags to use unless the command line gives them.
struct Summary {
    std::vector<RatioGoal> ratios;
    std::vector<Difference> differences;
    std::vector<GrowthGoal> growths;
    std::vector<std::string> defaultFlags;
};

// Repetitions default to 5 with only their aggregates displayed; the figures use the medians.
// Command-line flags of Google Benchmark override the defaults.
int RunAndSummarize(int argc, char** argv, const Summary& summary);

}  // namespace ZYLBench
