/*
 * Completes the Google Benchmark command line with defaults, runs the registered benchmarks and
 * prints ratios, differences and growth from their times. RunAndSummarize hands the library a
 * reporter that shows results as usual while storing seconds under keys such as "BM_Start/64"; the
 * print functions look their figures up there once the runs are over. The names in a Summary must
 * therefore equal those keys exactly, or the figure prints as not measured.
 */
#include "ZYLBenchSummary.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace ZYLBench {

namespace {

// Built from the function name and arguments alone, so suffixes of the full run name, such as
// "/real_time", do not appear in the key. Variants that differ only in such a suffix share one
// key.
std::string Key(const benchmark::BenchmarkReporter::Run& run) {
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

// Shows the runs as the console reporter does and keeps each benchmark's median real time.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        Record(runs);
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration, or a negative value when the benchmark did not run.
    double Seconds(const std::string& key) const {
        auto found = m_seconds.find(key);
        return found == m_seconds.end() ? -1.0 : found->second;
    }

  private:
    // A median is assigned unconditionally and so replaces a mean stored by an earlier call, while
    // a mean is stored only where the key has no value yet.
    void Record(const std::vector<Run>& runs) {
        std::map<std::string, std::pair<double, int>> sums;
        for (const Run& run : runs) {
            // A failed run leaves no time behind, so its key stays absent unless another run
            // supplies it.
            if (run.error_occurred) continue;
            // The adjusted time is per iteration in the run's own unit; dividing by the multiplier
            // makes units comparable: 250 us / 1e6 is 0.00025 s.
            double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") m_seconds[Key(run)] = seconds;
            } else {
                sums[Key(run)].first += seconds;
                sums[Key(run)].second += 1;
            }
        }
        // Without repetitions there is no median: the mean of the runs stands in.
        for (const auto& [key, sum] : sums) {
            if (m_seconds.count(key) == 0) m_seconds[key] = sum.first / sum.second;
        }
    }

    std::map<std::string, double> m_seconds;
};

bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        // Matches by prefix, so "--benchmark_repetitions" finds "--benchmark_repetitions=3".
        if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
    }
    return false;
}

std::string Human(double seconds) {
    char text[64];
    // The magnitude picks the unit, so a negative difference is scaled properly too: -0.002 prints
    // as "-2.000 ms".
    const double size = std::fabs(seconds);
    if (size >= 1) {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else if (size >= 1e-3) {
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    }
    return text;
}

void PrintRatio(const SummaryReporter& reporter, const RatioGoal& goal) {
    double top = reporter.Seconds(goal.numerator);
    double bottom = reporter.Seconds(goal.denominator);
    // A zero denominator counts as not measured, which avoids dividing by it.
    if (top < 0 || bottom <= 0) {
        std::printf("ratio %-46s not measured (%s or %s did not run)\n", goal.label.c_str(),
                    goal.numerator.c_str(), goal.denominator.c_str());
        return;
    }
    double ratio = top / bottom;
    std::printf("ratio %-46s %7.3f  (%s / %s", goal.label.c_str(), ratio, Human(top).c_str(),
                Human(bottom).c_str());
    if (goal.atMost > 0) {
        std::printf("; goal at most %.2f: %s", goal.atMost,
                    ratio <= goal.atMost ? "met" : "MISSED");
    }
    std::printf(")\n");
}

void PrintDifference(const SummaryReporter& reporter, const Difference& difference) {
    double a = reporter.Seconds(difference.minuend);
    double b = reporter.Seconds(difference.subtrahend);
    if (a < 0 || b < 0) {
        std::printf("share %-46s not measured\n", difference.label.c_str());
        return;
    }
    std::printf("share %-46s %12s  (%s - %s)\n", difference.label.c_str(), Human(a - b).c_str(),
                difference.minuend.c_str(), difference.subtrahend.c_str());
}

// Needs n above 1 where the result is a divisor, since the value at 1 is 0.
double NLogN(double n) {
    return n * std::log2(n);
}

void PrintGrowth(const SummaryReporter& reporter, const GrowthGoal& goal) {
    std::printf("growth %s:\n", goal.label.c_str());
    // These keep the latest step for the goal check after the loop; a negative lastFactor means
    // there is none to judge.
    double lastFactor = -1, lastNLogN = 0, lastExponent = 0;
    for (size_t i = 0; i < goal.sizes.size(); ++i) {
        long n = goal.sizes[i];
        double t = reporter.Seconds(goal.family + "/" + std::to_string(n));
        if (t < 0) {
            std::printf("  n=%-6ld not measured\n", n);
            // Forgets the earlier step, so that the goal is not judged on smaller sizes when the
            // last one is missing.
            lastFactor = -1;
            continue;
        }
        std::printf("  n=%-6ld %12s", n, Human(t).c_str());
        if (i > 0) {
            long m = goal.sizes[i - 1];
            double previous = reporter.Seconds(goal.family + "/" + std::to_string(m));
            if (previous > 0) {
                double factor = t / previous;
                double sizeFactor = static_cast<double>(n) / static_cast<double>(m);
                // The exponent k for which time grows as n^k over this step. From n=100 to 1000
                // with 12 times the time, k is about 1.08; n log n would give x15, so the goal
                // below allows up to x22.5.
                lastExponent = std::log(factor) / std::log(sizeFactor);
                lastNLogN = NLogN(static_cast<double>(n)) / NLogN(static_cast<double>(m));
                lastFactor = factor;
                std::printf("   x%-8.2f local exponent %.2f  (n log n: x%.2f, n^2: x%.0f)", factor,
                            lastExponent, lastNLogN, sizeFactor * sizeFactor);
            }
        }
        std::printf("\n");
    }
    if (!goal.goalNLogN) return;
    if (lastFactor < 0) {
        std::printf("  goal (no faster than n log n): not measured\n");
        return;
    }
    // Half again the n log n factor leaves room for cache effects and noise; quadratic growth
    // over a tenfold step is several times more.
    bool met = lastFactor <= 1.5 * lastNLogN;
    std::printf("  goal (no faster than n log n over the last step): %s (x%.2f against x%.2f)\n",
                met ? "met" : "MISSED", lastFactor, lastNLogN);
}

}  // namespace

int RunAndSummarize(int argc, char** argv, const Summary& summary) {
    std::vector<std::string> defaults = summary.defaultFlags;
    defaults.push_back("--benchmark_repetitions=5");
    defaults.push_back("--benchmark_display_aggregates_only=true");
    std::vector<char*> args(argv, argv + argc);
    // args receives pointers into these strings, so defaults must not change or go away while the
    // library reads the arguments.
    for (std::string& flag : defaults) {
        std::string name = flag.substr(0, flag.find('='));
        bool given = HasFlag(argc, argv, name.c_str());
        // Asking for all aggregates in the file also decides what the console shows.
        if (name == "--benchmark_display_aggregates_only") {
            given = given || HasFlag(argc, argv, "--benchmark_report_aggregates_only");
        }
        if (!given) args.push_back(flag.data());
    }
    int count = static_cast<int>(args.size());
    // Added after counting, so that the terminating null is not taken for an argument.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize removes the flags it knows; whatever remains is reported, and the program stops
    // before measuring.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                   : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    std::printf("\n");
    for (const RatioGoal& goal : summary.ratios) PrintRatio(reporter, goal);
    for (const Difference& difference : summary.differences) PrintDifference(reporter, difference);
    for (const GrowthGoal& goal : summary.growths) PrintGrowth(reporter, goal);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace ZYLBench
