#!/usr/bin/env bash
# The batch runner's peak resident memory against the number of jobs in one run: for each count,
# `ZYLBatch run JOBDIR --jobs 0 --log-dir DIR --report FILE` over that many job files whose
# generator does nothing (ZYLBenchNullGenerator, installed as the generator of the only install
# root), the runner's VmHWM read from /proc every 20 ms (its last figure before the end), and the
# growth per job between the smallest and the largest count. With --baseline another build's
# runner runs the same job files in turn with this one, and the two are printed side by side.
# Rounds rotate the counts and the builds; the figures are medians of the rounds.
#
# Usage: bench/runner-memory.sh [--counts "1000 10000 30000"] [--rounds R] [--baseline BIN] BIN_DIR
#   BIN_DIR          the bin/ directory of a build (ZYLBatch, ZYLBenchNullGenerator.exe)
#   --counts LIST    the job counts, smallest first (default "1000 10000")
#   --rounds R       rounds (default 3)
#   --baseline BIN   another build's bin/ directory, whose runner runs the same jobs
set -uo pipefail

counts="1000 10000"
rounds=3
bin=""
baseline=""
while [ $# -gt 0 ]; do
    case "$1" in
        --counts) counts="$2"; shift ;;
        --rounds) rounds="$2"; shift ;;
        --baseline) baseline="$2"; shift ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) bin="$1" ;;
    esac
    shift
done
for dir in "$bin" ${baseline:+"$baseline"}; do
    [ -x "$dir/ZYLBatch" ] || { echo "runner-memory.sh: no ZYLBatch in '$dir'" >&2; exit 2; }
done
[ -x "$bin/ZYLBenchNullGenerator.exe" ] ||
    { echo "runner-memory.sh: no ZYLBenchNullGenerator.exe in '$bin'" >&2; exit 2; }
bin=$(cd "$bin" && pwd)
[ -n "$baseline" ] && baseline=$(cd "$baseline" && pwd)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/code/bin" "$work/out"
cp "$bin/ZYLBenchNullGenerator.exe" "$work/root/code/bin/ZYLVmoGenerateIdx.exe"
export ZYLInstallPath="$work/root"
unset ZYLKnowledgePath ZYLGraphicPath TRV_QST_OUT TRV_QST_TMP

# Each job indexes the install root itself: coherent with the environment, no warning.
for n in $counts; do
    mkdir -p "$work/jobs-$n"
    for ((i = 0; i < n; ++i)); do
        printf '[input]\nPathsNumber = 1\nInputDirectories1 = %s\nInputOverwrite = 1\n[output]\nOutputDirectory = %s\nOutputFilename = idx%05d\n' \
            "$work/root" "$work/out" "$i" > "$work/jobs-$n/job$(printf %05d "$i").job"
    done
done

# peak BIN N: the runner's VmHWM in KiB for one run of N jobs; 0 when a job did not succeed.
peak() {
    local runner="$1/ZYLBatch" n="$2" pid hwm=0 line status
    rm -rf "$work/logs" "$work/report.jsonl"
    find "$work/out" -mindepth 1 -delete
    "$runner" run "$work/jobs-$n" --jobs 0 --log-dir "$work/logs" --report "$work/report.jsonl" \
        > /dev/null 2> "$work/stderr" &
    pid=$!
    while kill -0 "$pid" 2> /dev/null; do
        line=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2> /dev/null)
        [ -n "$line" ] && [ "$line" -gt 0 ] && hwm=$line
        sleep 0.02
    done
    wait "$pid"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "  $runner, $n jobs: status $status: $(head -c 300 "$work/stderr")" >&2
        hwm=0
    fi
    echo "$hwm"
}

builds=(this)
[ -n "$baseline" ] && builds+=(baseline)
dir_of() { [ "$1" = this ] && echo "$bin" || echo "$baseline"; }
read -ra list <<< "$counts"
declare -A peaks
echo "runner peak memory, jobs: $counts; $rounds rounds; builds: ${builds[*]}; processors $(nproc)" \
    "(affinity $(taskset -pc $$ 2> /dev/null | sed 's/.*: //')); load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
    for ((c = 0; c < ${#list[@]}; ++c)); do
        n=${list[$(( (c + r) % ${#list[@]} ))]}
        for ((b = 0; b < ${#builds[@]}; ++b)); do
            build=${builds[$(( (b + r) % ${#builds[@]} ))]}
            peaks[$build,$n]="${peaks[$build,$n]:-} $(peak "$(dir_of "$build")" "$n")"
        done
    done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
first=${list[0]}
last=${list[${#list[@]} - 1]}
for build in "${builds[@]}"; do
    line="$build:"
    for n in "${list[@]}"; do
        line+=$(printf '  %6d jobs %7d KiB (%s )' "$n" "$(echo "${peaks[$build,$n]}" | median)" "${peaks[$build,$n]}")
    done
    echo "$line"
    awk -v a="$(echo "${peaks[$build,$first]}" | median)" -v b="$(echo "${peaks[$build,$last]}" | median)" \
        -v m="$first" -v n="$last" -v w="$build" 'BEGIN {
        if (n > m) printf "  %s: %.0f bytes a job from %d to %d jobs\n", w, (b - a) * 1024 / (n - m), m, n
    }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
