#!/usr/bin/env bash
# Many jobs in one ZYLBatch run: N job files over N small trees (one tree and one index each).
#  1. once with --jobs 1 and once with --jobs 0 (one per processor): the wall time of each, the
#     speed-up, and the runner's own resident memory (VmRSS sampled every 50 ms: after a tenth of
#     the jobs and at the end; VmHWM, its peak): flat when it does not grow with the number of jobs.
#  2. side by side on the same job files, alternating for some rounds, medians: `ZYLBatch run DIR
#     --jobs 0` against `xargs -P <processors>` (and GNU parallel where installed) starting one
#     `ZYLBatch run FILE` per job file, and against another build's runner with --baseline.
# The indexes of the last run are removed before each run, outside the time.
#
# Usage: bench/batch-runner.sh [--jobs-count N] [--files F] [--rounds R] [--baseline BIN] BIN_DIR
#   BIN_DIR          the bin/ directory of a build (ZYLBatch, ZYLVmoGenerateIdx)
#   --jobs-count N   job files and trees (default 300)
#   --files F        files in each tree, in F/10 directories (default 50)
#   --rounds R       rounds of the side-by-side runs (default 7)
#   --baseline BIN   another build's bin/ directory, whose runner (with its own generator) runs too
set -uo pipefail

count=300
files=50
rounds=7
bin=""
baseline=""
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs-count) count="$2"; shift ;;
        --files) files="$2"; shift ;;
        --rounds) rounds="$2"; shift ;;
        --baseline) baseline="$2"; shift ;;
        -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
        *) bin="$1" ;;
    esac
    shift
done
[ -x "$bin/ZYLBatch" ] || { echo "batch-runner.sh: no ZYLBatch in '$bin'" >&2; exit 2; }
if [ -n "$baseline" ] && [ ! -x "$baseline/ZYLBatch" ]; then
    echo "batch-runner.sh: no ZYLBatch in '$baseline'" >&2
    exit 2
fi
bin=$(cd "$bin" && pwd)
[ -n "$baseline" ] && baseline=$(cd "$baseline" && pwd)
procs=$(nproc)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/code/bin" "$work/trees" "$work/jobs" "$work/out"
cp "$bin/ZYLVmoGenerateIdx" "$work/root/code/bin/ZYLVmoGenerateIdx.exe"
if [ -n "$baseline" ]; then
    mkdir -p "$work/baseline-root/code/bin"
    cp "$baseline/ZYLVmoGenerateIdx" "$work/baseline-root/code/bin/ZYLVmoGenerateIdx.exe"
fi
export ZYLInstallPath="$work/root"
unset ZYLKnowledgePath ZYLGraphicPath TRV_QST_OUT TRV_QST_TMP

per_dir=$(( files < 10 ? files : files / 10 ))
for ((i = 0; i < count; ++i)); do
    tree="$work/trees/t$i"
    for ((d = 0; d * per_dir < files; ++d)); do
        mkdir -p "$tree/d$d"
        for ((f = 0; f < per_dir && d * per_dir + f < files; ++f)); do : > "$tree/d$d/f$f.txt"; done
    done
    printf '[input]\nPathsNumber = 1\nInputDirectories1 = %s\nInputOverwrite = 1\n[output]\nOutputDirectory = %s\nOutputFilename = idx%04d\n' \
        "$tree" "$work/out" "$i" > "$work/jobs/job$(printf %04d "$i").job"
done

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $(( t / 1000 )); }
fresh() { rm -rf "$work/logs" "$work/out"/* "$work/report.jsonl"; mkdir -p "$work/logs"; }

# run LABEL JOBDIR ARGS...: times one run, then samples the runner's memory in a second one (the
# sampling would otherwise add its interval to the time).
run() {
    local label="$1" jobs="$2"
    shift 2
    local start end status pid rss=0 hwm=0 line tenth=0 total summary
    total=$(ls "$jobs" | wc -l)
    fresh
    start=$(now_ms)
    "$bin/ZYLBatch" run "$jobs" --log-dir "$work/logs" --report "$work/report.jsonl" "$@" \
        > /dev/null 2> "$work/stderr"
    status=$?
    end=$(now_ms)
    summary=$(tail -n 1 "$work/report.jsonl")

    fresh
    "$bin/ZYLBatch" run "$jobs" --log-dir "$work/logs" --report "$work/report.jsonl" "$@" \
        > /dev/null 2> "$work/stderr" &
    pid=$!
    while kill -0 "$pid" 2> /dev/null; do
        line=$(awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { print r + 0, h + 0 }' \
            "/proc/$pid/status" 2> /dev/null) || break
        # A process that has just ended reads as zeros: the last figures stand.
        if [ -n "$line" ] && [ "${line#* }" -gt 0 ]; then rss=${line% *}; hwm=${line#* }; fi
        if [ "$tenth" -eq 0 ] && [ -f "$work/report.jsonl" ] &&
            [ "$(wc -l < "$work/report.jsonl")" -ge $(( total / 10 )) ]; then
            tenth=$rss
        fi
        sleep 0.05
    done
    wait "$pid"
    printf '%-24s %6d ms  status %d  runner VmRSS %5d KiB after a tenth of the jobs, %5d KiB at the end, VmHWM %5d KiB\n  %s\n' \
        "$label" $(( end - start )) "$status" "$tenth" "$rss" "$hwm" "$summary"
    last_ms=$(( end - start ))
}

echo "$count jobs, one tree of $files files each; $procs processors; load average $(cut -d' ' -f1-3 /proc/loadavg)"
run "--jobs 1, $count jobs" "$work/jobs" --jobs 1
serial=$last_ms
run "--jobs 0, $count jobs" "$work/jobs" --jobs 0
parallel=$last_ms
awk -v s="$serial" -v p="$parallel" -v n="$procs" 'BEGIN {
    x = s / (p > 0 ? p : 1)
    printf "speed-up --jobs 0 over --jobs 1: %.2fx on %d processors (%.2f x processors; goal 0.6)\n", x, n, x / n
}'

# The ways of running every job file once. Each answers the status of its run.
way_runner() {
    "$bin/ZYLBatch" run "$work/jobs" --jobs 0 --log-dir "$work/logs" --report "$work/report.jsonl" \
        > /dev/null 2> "$work/stderr"
}
way_xargs() {
    (cd "$work/jobs" && ls | xargs -P "$procs" -I{} "$bin/ZYLBatch" run {} --log "$work/logs/{}.log") \
        > /dev/null 2> "$work/stderr"
}
way_parallel() {
    (cd "$work/jobs" && parallel -j "$procs" "$bin/ZYLBatch" run {} --log "$work/logs/{}.log" ::: *) \
        > /dev/null 2> "$work/stderr"
}
way_baseline() {
    ZYLInstallPath="$work/baseline-root" "$baseline/ZYLBatch" run "$work/jobs" --jobs 0 \
        --log-dir "$work/logs" --report "$work/report.jsonl" > /dev/null 2> "$work/stderr"
}
ways=(runner xargs)
command -v parallel > /dev/null && parallel --version 2> /dev/null | grep -q '^GNU parallel' &&
    ways+=(parallel)
[ -n "$baseline" ] && ways+=(baseline)

declare -A times
echo
echo "side by side, $rounds rounds in rotating order: ${ways[*]}; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 0; r < rounds; ++r)); do
    for ((k = 0; k < ${#ways[@]}; ++k)); do
        way=${ways[$(( (k + r) % ${#ways[@]} ))]}
        fresh
        start=$(now_ms)
        "way_$way"
        status=$?
        end=$(now_ms)
        if [ "$status" -ne 0 ]; then
            echo "  $way failed (status $status): $(head -c 300 "$work/stderr")" >&2
        fi
        times[$way]="${times[$way]:-} $(( end - start ))"
    done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
runner_ms=$(echo "${times[runner]}" | median)
for way in "${ways[@]}"; do
    printf '  %-9s median %6d ms  (%s )\n' "$way" "$(echo "${times[$way]}" | median)" "${times[$way]}"
done
for way in "${ways[@]}"; do
    [ "$way" = runner ] && continue
    awk -v w="$way" -v o="$(echo "${times[$way]}" | median)" -v r="$runner_ms" -v n="$procs" 'BEGIN {
        if (w == "baseline") printf "--jobs 0 / the baseline build'"'"'s --jobs 0: %.2f\n", r / o
        else if (w == "xargs") printf "--jobs 0 is %.2fx faster than xargs -P %d (goal 1.5)\n", o / r, n
        else printf "--jobs 0 is %.2fx faster than GNU parallel -j %d\n", o / r, n
    }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
