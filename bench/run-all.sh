#!/usr/bin/env bash
# Runs every benchmark once and prints its figures (docs/PERFORMANCE.md explains them). A figure
# never fails: the exit status is non-zero only when a benchmark could not run at all.
#
# Usage: bench/run-all.sh [--quick] [BUILD_DIR]
#   BUILD_DIR  a configured build tree (default: build/release); the bench targets are built first
#   --quick    a small tree, few repetitions, 1 GiB for the large host: under a minute, for CI
set -uo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

quick=0
build="$repo/build/release"
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
        *) build="$arg" ;;
    esac
done
[ -d "$build" ] && build="$(cd "$build" && pwd)"
cd "$repo" || exit 2
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "run-all.sh: $build is not a configured build tree (cmake --preset release)" >&2
    exit 2
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    echo "note: $build is not a Release build; its figures are not the reference figures"
fi
cmake --build "$build" --target bench >/dev/null || { echo "run-all.sh: building the benchmarks failed" >&2; exit 1; }
bin="$build/bin"

echo "== machine"
echo "nproc: $(nproc)"
echo "CPU: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
echo "memory: $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "kernel: $(uname -r)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine makes the figures noisier)"

failed=0
part() {
    local title="$1"
    shift
    echo
    echo "== $title"
    echo "\$ $*"
    "$@" || { echo "(could not run: status $?)"; failed=1; }
}

if [ "$quick" -eq 1 ]; then
    gbench=(--benchmark_repetitions=3 --benchmark_min_time=0.05)
    part "1. the generator against find, bfs and fd" bench/walkers.sh --quick --generator "$bin/ZYLVmoGenerateIdx"
    part "2. what the host and the library add to a job" "$bin/ZYLBenchJobOverhead" "${gbench[@]}"
    part "3. starting the generator from a large host" "$bin/ZYLBenchLargeHost" --large-mib=1024 "${gbench[@]}"
    part "4. growth of the environment work" "$bin/ZYLBenchEnvironmentScaling" --max-n=1000 "${gbench[@]}"
    part "5. many jobs in one run, one at a time and at once" bench/batch-runner.sh --jobs-count 60 --files 10 --rounds 3 "$bin"
    part "5. the runner's memory per job" bench/runner-memory.sh --counts "200 2000" --rounds 1 "$bin"
else
    part "1. the generator against find, bfs and fd" bench/walkers.sh --generator "$bin/ZYLVmoGenerateIdx"
    part "2. what the host and the library add to a job" "$bin/ZYLBenchJobOverhead"
    part "3. starting the generator from a large host" "$bin/ZYLBenchLargeHost"
    part "4. growth of the environment work" "$bin/ZYLBenchEnvironmentScaling"
    part "5. many jobs in one run, one at a time and at once" bench/batch-runner.sh "$bin"
    part "5. the runner's memory per job" bench/runner-memory.sh "$bin"
fi
exit "$failed"
