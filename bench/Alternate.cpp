// Runs some programs side by side: one round starts each once, in an order that rotates from round
// to round, so that the machine's drift touches all alike; then prints the median wall time of
// each and its ratio to the first. Standard output goes to /dev/null, standard error to the
// terminal. Each program is started with posix_spawn (no shell) and waited for.
//
// Usage: ZYLBenchAlternate [--rounds N] [--remove FILE] PROGRAM ARGS... [::: PROGRAM ARGS...]...
//   --rounds N     rounds (default 100)
//   --remove FILE  FILE is removed before every start, outside the time (a new index each run)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::vector<char*> argv;
    std::vector<double> milliseconds;
    int failures = 0;
};

int Usage() {
    std::fputs(
        "usage: ZYLBenchAlternate [--rounds N] [--remove FILE] PROGRAM ARGS... "
        "[::: PROGRAM ARGS...]...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 100;
    const char* removed = nullptr;
    int at = 1;
    for (; at + 1 < argc && argv[at][0] == '-' && argv[at][1] == '-'; at += 2) {
        if (std::strcmp(argv[at], "--rounds") == 0) {
            rounds = std::atoi(argv[at + 1]);
        } else if (std::strcmp(argv[at], "--remove") == 0) {
            removed = argv[at + 1];
        } else {
            return Usage();
        }
    }
    std::vector<Program> programs(1);
    for (; at < argc; ++at) {
        if (std::strcmp(argv[at], ":::") == 0) {
            programs.emplace_back();
        } else {
            programs.back().argv.push_back(argv[at]);
        }
    }
    if (rounds < 1) return Usage();
    for (Program& program : programs) {
        if (program.argv.empty()) return Usage();
        program.argv.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(k + static_cast<size_t>(round)) % programs.size()];
            if (removed) unlink(removed);
            auto start = std::chrono::steady_clock::now();
            pid_t pid = -1;
            int status = 0;
            if (posix_spawn(&pid, program.argv[0], &actions, nullptr, program.argv.data(),
                            environ) != 0 ||
                waitpid(pid, &status, 0) != pid) {
                std::fprintf(stderr, "ZYLBenchAlternate: cannot start %s\n", program.argv[0]);
                return 1;
            }
            std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            program.milliseconds.push_back(took.count());
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++program.failures;
        }
    }
    posix_spawn_file_actions_destroy(&actions);

    double first = 0;
    for (size_t i = 0; i < programs.size(); ++i) {
        std::vector<double>& times = programs[i].milliseconds;
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        if (i == 0) first = median;
        std::printf("%9.3f ms  x%5.2f ", median, median / first);
        for (char** arg = programs[i].argv.data(); *arg; ++arg) std::printf(" %s", *arg);
        if (programs[i].failures) std::printf("  (%d runs failed)", programs[i].failures);
        std::printf("\n");
    }
    std::printf("medians of %d rounds; load average", rounds);
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        double one = 0, five = 0, fifteen = 0;
        if (std::fscanf(load, "%lf %lf %lf", &one, &five, &fifteen) == 3) {
            std::printf(" %.2f %.2f %.2f", one, five, fifteen);
        }
        std::fclose(load);
    }
    std::printf("\n");
    return 0;
}
