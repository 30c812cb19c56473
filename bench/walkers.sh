#!/usr/bin/env bash
# The generator against the best directory walkers on one tree, warm cache, side by side:
#   ZYLVmoGenerateIdx OUT TREE        (writes the sorted index OUT.ZYLNxoIdx)
#   find TREE -type f > FILE
#   bfs TREE -type f > FILE
#   fdfind -u -t f . TREE > FILE
# Each repetition runs every tool once, in a rotating order; the figures are medians. Then each tool
# runs once under `strace -c -f` to count its system calls per directory and per file.
#
# Usage: bench/walkers.sh --generator PATH [--quick] [--files N] [--dirs N] [--reps N]
#                         [--base DIR] [--tree DIR] [--no-strace] [--cold] [--baseline PATH]
#   --quick      2,000 files in 200 directories, 3 repetitions (default: 200,000 in 20,000, 7)
#   --base DIR   where the scratch directory goes (default $ZYL_BENCH_TMP, else /var/tmp); put it
#                on a disk, not on tmpfs: the figures name the file system they ran on
#   --tree DIR   use (or make, and keep) the tree there instead of a fresh one
#   --cold       drop the page cache (sync; echo 3 > /proc/sys/vm/drop_caches: root) before every
#                timed run, and count the disk's reads of each (/proc/diskstats); without the
#                right to drop it, says so and ends with 0; measures the disk's own rate of random
#                4 KiB reads at depths 1, 8 and 64 (ZYLBenchDiskRate beside the generator, O_DIRECT,
#                a 1 GiB file in the scratch directory) before and after the runs, and sets each
#                tool's wall time beside the disk's time for the same reads at depth 64
#   --baseline PATH  an earlier build of the generator, run side by side as one more tool
set -euo pipefail

generator=""
files=200000
dirs=20000
reps=7
base="${ZYL_BENCH_TMP:-/var/tmp}"
tree=""
use_strace=1
cold=0
baseline=""
while [ $# -gt 0 ]; do
    case "$1" in
        --generator) generator="$2"; shift 2 ;;
        --quick) files=2000; dirs=200; reps=3; shift ;;
        --files) files="$2"; shift 2 ;;
        --dirs) dirs="$2"; shift 2 ;;
        --reps) reps="$2"; shift 2 ;;
        --base) base="$2"; shift 2 ;;
        --tree) tree="$2"; shift 2 ;;
        --no-strace) use_strace=0; shift ;;
        --cold) cold=1; use_strace=0; shift ;;
        --baseline) baseline="$2"; shift 2 ;;
        -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
        *) echo "walkers.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
if [ -z "$generator" ] || [ ! -x "$generator" ]; then
    echo "walkers.sh: --generator must name the built ZYLVmoGenerateIdx" >&2
    exit 2
fi
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
    echo "walkers.sh: --baseline must name a built ZYLVmoGenerateIdx" >&2
    exit 2
fi
disk_rate="$(dirname "$generator")/ZYLBenchDiskRate"
if [ "$cold" -eq 1 ] && [ ! -x "$disk_rate" ]; then
    echo "walkers.sh: --cold needs $disk_rate (cmake --build ... --target bench)" >&2
    exit 2
fi
if [ "$cold" -eq 1 ] && ! { [ "$(id -u)" -eq 0 ] && [ -w /proc/sys/vm/drop_caches ]; }; then
    echo "walkers.sh: --cold drops the page cache, which takes root; nothing measured"
    exit 0
fi

# The tree: 20 top directories, each with (dirs/20 - 1) subdirectories; every one of the dirs
# directories holds files/dirs files. Names are fixed, so every run walks the same tree.
tops=20
if [ $((dirs % tops)) -ne 0 ] || [ $((files % dirs)) -ne 0 ] || [ "$dirs" -lt "$tops" ]; then
    echo "walkers.sh: --dirs must be a multiple of $tops and divide --files" >&2
    exit 2
fi
subs=$((dirs / tops - 1))
per_dir=$((files / dirs))

work="$(mktemp -d "$base/zylbench-walk.XXXXXX")"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
if [ -z "$tree" ]; then
    tree="$work/tree"
fi
out="$work/out"
mkdir -p "$out"

make_tree() {
    local t top sub f
    local names=()
    for ((f = 0; f < per_dir; f++)); do names+=("$(printf 'file%04d.dat' "$f")"); done
    mkdir -p "$tree"
    for ((t = 0; t < tops; t++)); do
        top="$tree/$(printf 'top%02d' "$t")"
        mkdir "$top"
        local here=(".")
        for ((sub = 0; sub < subs; sub++)); do here+=("$(printf 'sub%04d' "$sub")"); done
        (
            cd "$top"
            [ "$subs" -gt 0 ] && mkdir "${here[@]:1}"
            for d in "${here[@]}"; do
                for name in "${names[@]}"; do printf '%s/%s\0' "$d" "$name"; done
            done | xargs -0 touch
        )
    done
}

if [ ! -d "$tree" ] || [ -z "$(ls -A "$tree" 2>/dev/null)" ]; then
    started=$(date +%s%N)
    make_tree
    echo "made the tree in $(( ($(date +%s%N) - started) / 1000000 )) ms"
fi
found_files=$(find "$tree" -type f | wc -l)
found_dirs=$(( $(find "$tree" -type d | wc -l) - 1 ))
read -r fs_source fs_type < <(df -T "$tree" | awk 'NR == 2 { print $1, $2 }')
echo "tree: $tree"
echo "      $found_files files in $found_dirs directories below the top, on $fs_source ($fs_type)"
if [ "$fs_type" = "tmpfs" ]; then
    echo "      note: this is tmpfs, not a disk; pass --base DIR on a disk for the reference figures"
fi

fd_program=""
command -v fdfind >/dev/null 2>&1 && fd_program=fdfind
[ -z "$fd_program" ] && command -v fd >/dev/null 2>&1 && fd_program=fd

# Each tool: a name and a function that runs it, its result written into $out. The function runs
# the tool behind the words it is given (a tracer), if any.
tool_names=()
tool_commands=()
add_tool() { tool_names+=("$1"); tool_commands+=("$2"); }
run_generator() { "$@" "$generator" "$out/index" "$tree"; }
run_baseline() { "$@" "$baseline" "$out/baseline" "$tree"; }
run_find() { "$@" find "$tree" -type f >"$out/find.txt"; }
run_bfs() { "$@" bfs "$tree" -type f >"$out/bfs.txt"; }
run_fd() { "$@" "$fd_program" -u -t f . "$tree" >"$out/fd.txt"; }
add_tool ZYLVmoGenerateIdx run_generator
[ -n "$baseline" ] && add_tool baseline run_baseline
command -v find >/dev/null 2>&1 && add_tool find run_find
command -v bfs >/dev/null 2>&1 && add_tool bfs run_bfs
[ -n "$fd_program" ] && add_tool "$fd_program" run_fd

# The disk under the tree, for --cold: its line in /proc/diskstats gives reads completed (field 4),
# milliseconds spent reading (7) and milliseconds busy (13). A partition counts for itself.
disk_name=$(basename "$(readlink -f "$fs_source")")
disk_reads() { awk -v d="$disk_name" '$3 == d { print $4, $7, $13 }' /proc/diskstats; }

# Runs tool i once; appends "wall user sys" (seconds) to $work/times.i, and with --cold drops the
# page cache first and appends "reads busy-ms in-flight" to $work/disk.i.
run_tool() {
    local i=$1
    local TIMEFORMAT='%3R %3U %3S'
    local before after
    if [ "$cold" -eq 1 ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
        before=$(disk_reads)
    fi
    { time "${tool_commands[$i]}" >/dev/null 2>"$work/err.$i"; } 2>>"$work/times.$i"
    if [ "$cold" -eq 1 ] && [ -n "$before" ]; then
        after=$(disk_reads)
        echo "$before $after" | awk '{ busy = $6 - $3; print $4 - $1, busy,
                                       (busy > 0 ? ($5 - $2) / busy : 0) }' >>"$work/disk.$i"
    fi
}

# The disk's own rate, past the page cache: "depth D: R reads/s" lines into $work/rate.N.
measure_disk() {
    "$disk_rate" --file "$work/disk-rate.dat" --seconds 2 1 8 64 >"$work/rate.$1"
}
if [ "$cold" -eq 1 ]; then
    if [ "$(df -P "$work" | awk 'NR == 2 { print $1 }')" != "$fs_source" ]; then
        echo "      note: the scratch directory is not on the tree's disk; its rate is another disk's"
    fi
    measure_disk before
fi

count=${#tool_names[@]}
for ((i = 0; i < count; i++)); do
    : >"$work/times.$i"
    # Warm the cache and check that the tool works at all.
    if ! "${tool_commands[$i]}" >/dev/null 2>"$work/err.$i"; then
        echo "${tool_names[$i]} failed: $(head -c 500 "$work/err.$i")" >&2
        exit 1
    fi
    : >"$work/times.$i"
done
for ((r = 0; r < reps; r++)); do
    for ((k = 0; k < count; k++)); do
        run_tool $(((k + r) % count))
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }

echo
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$cold" -eq 1 ]; then cache_state="page cache dropped before every run"; else cache_state="warm cache"; fi
echo "$cache_state, $reps repetitions, medians (CPU/wall above 1 means threads ran in parallel):"
printf '  %-18s %10s %10s %10s %9s %14s\n' tool "wall ms" "user ms" "sys ms" "CPU/wall" "generator/tool"
generator_wall=$(column_median "$work/times.0" 1)
for ((i = 0; i < count; i++)); do
    wall=$(column_median "$work/times.$i" 1)
    user=$(column_median "$work/times.$i" 2)
    sys=$(column_median "$work/times.$i" 3)
    awk -v n="${tool_names[$i]}" -v w="$wall" -v u="$user" -v s="$sys" -v g="$generator_wall" \
        'BEGIN { printf "  %-18s %10.1f %10.1f %10.1f %9.2f %14s\n", n, w * 1000, u * 1000, s * 1000,
                        (w > 0 ? (u + s) / w : 0), (w > 0 ? sprintf("%.3f", g / w) : "-") }'
done
if [ "$cold" -eq 1 ] && [ -n "$disk_name" ]; then
    echo
    echo "reads of $disk_name per run, medians (other programs' reads included):"
    printf '  %-18s %10s %10s %12s %14s\n' tool reads "busy ms" "in flight" "reads/s busy"
    for ((i = 0; i < count; i++)); do
        [ -s "$work/disk.$i" ] || continue
        reads=$(column_median "$work/disk.$i" 1)
        busy=$(column_median "$work/disk.$i" 2)
        flight=$(column_median "$work/disk.$i" 3)
        awk -v n="${tool_names[$i]}" -v r="$reads" -v b="$busy" -v f="$flight" \
            'BEGIN { printf "  %-18s %10d %10d %12.1f %14.0f\n", n, r, b, f, (b > 0 ? r * 1000 / b : 0) }'
    done
    measure_disk after
    echo
    echo "the disk's own random 4 KiB reads (O_DIRECT, 2 s each), before and after the runs:"
    for depth in 1 8 64; do
        printf '  depth %-3s %10s %10s reads/s\n' "$depth" \
            "$(awk -v d="$depth:" '$2 == d { print $3 }' "$work/rate.before")" \
            "$(awk -v d="$depth:" '$2 == d { print $3 }' "$work/rate.after")"
    done
    rate64=$(awk '$2 == "64:" { s += $3; n++ } END { print (n ? s / n : 0) }' "$work/rate.before" "$work/rate.after")
    echo "each tool's wall time against the disk's time for its reads at depth 64 (mean of both):"
    printf '  %-18s %10s %12s %14s\n' tool "wall ms" "disk ms" "wall / disk"
    for ((i = 0; i < count; i++)); do
        [ -s "$work/disk.$i" ] || continue
        reads=$(column_median "$work/disk.$i" 1)
        wall=$(column_median "$work/times.$i" 1)
        awk -v n="${tool_names[$i]}" -v r="$reads" -v w="$wall" -v rate="$rate64" \
            'BEGIN { d = (rate > 0 ? r * 1000 / rate : 0)
                     printf "  %-18s %10.1f %12.1f %14.2f\n", n, w * 1000, d, (d > 0 ? w * 1000 / d : 0) }'
    done
fi
echo
for ((i = 1; i < count; i++)); do
    wall=$(column_median "$work/times.$i" 1)
    awk -v n="${tool_names[$i]}" -v w="$wall" -v g="$generator_wall" \
        'BEGIN { printf "goal: the generator faster than %-8s %s (%.3f of its time)\n", n,
                        (g < w ? "met" : "MISSED"), (w > 0 ? g / w : 0) }'
done

echo
echo "results:"
index_file="$out/index.ZYLNxoIdx"
if [ -f "$index_file" ]; then
    echo "  index: $(wc -c <"$index_file") bytes, $(wc -l <"$index_file") lines"
    # The generator's peak resident memory against the index it writes (GNU time's %M, KiB).
    if [ -x /usr/bin/time ]; then
        peak=$(/usr/bin/time -f '%M' "$generator" "$out/peak" "$tree" 2>&1 >/dev/null | tail -n 1)
        awk -v p="$peak" -v i="$(wc -c <"$index_file")" \
            'BEGIN { printf "  generator peak RSS: %d KiB, %.2f x the index\n", p, p * 1024 / i }'
    fi
else
    echo "  index: MISSING ($index_file)"
fi
for name in find bfs fd; do
    [ -f "$out/$name.txt" ] && echo "  $name: $(wc -l <"$out/$name.txt") lines (expected $found_files)"
done

if [ "$use_strace" -eq 1 ] && command -v strace >/dev/null 2>&1; then
    echo
    echo "system calls (strace -c -f, one run each; per directory counts all $((found_dirs + 1)) directories):"
    printf '  %-18s %9s %8s %8s %8s  %s\n' tool calls "per dir" "per file" threads "most frequent"
    for ((i = 0; i < count; i++)); do
        summary="$work/strace.$i"
        if ! "${tool_commands[$i]}" strace -f -c -o "$summary" -- >/dev/null 2>&1; then
            echo "  ${tool_names[$i]}: strace failed"
            continue
        fi
        awk -v n="${tool_names[$i]}" -v d="$((found_dirs + 1))" -v f="$found_files" '
            $NF == "total" { total = $4 }
            $NF != "total" && $4 ~ /^[0-9]+$/ { calls[$NF] = $4
                if ($NF == "clone" || $NF == "clone3") threads += $4 }
            END {
                top = ""
                for (k = 0; k < 5; k++) {
                    best = ""; most = -1
                    for (s in calls) if (calls[s] > most) { most = calls[s]; best = s }
                    if (best == "") break
                    top = top sprintf("%s %d (%.2f/dir), ", best, most, most / d)
                    delete calls[best]
                }
                printf "  %-18s %9d %8.2f %8.3f %8d  %s\n", n, total, total / d, total / f,
                       threads + 1, substr(top, 1, length(top) - 2)
            }' "$summary"
    done
fi
