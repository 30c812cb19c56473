#!/usr/bin/env bash
# The walkers over a tree served with a file share's latency, side by side: the tree is served
# through ZYLBenchDelayFs (bench/fuse/DelayFs.cpp), which adds DELAY microseconds to every
# directory open, read of entries and status. Each round runs every tool once, in a rotating
# order; the figures are medians of the rounds:
#   generator full     ZYLVmoGenerateIdx OUT TREE, no cache
#   generator cached   the same with ZYL_GENERATOR_LISTING_CACHE, the cache warm, tree unchanged
#   bfs                bfs TREE -type f
#   fdfind             fdfind -u -t f . TREE
# Then, with --changed PCT (1 unless given; 0 skips it), as many rounds again of the generator with
# the cache against the full walk after PCT % of the directories changed: before each round a new
# file in every (100/PCT)-th directory (another set each round), then past the cache's window of
# unknown stamps, the two in turn; the two indexes must be the same bytes.
# Usage: bench/slow-store.sh --build DIR [--local] [--files N] [--dirs N] [--delay US] [--reps N]
#                            [--changed PCT] [--base DIR]
#   --build DIR   the release build tree (bin/ZYLVmoGenerateIdx, bin/ZYLBenchDelayFs)
#   --local       the same runs on the tree itself, warm, without the latency file system
#   defaults: 20,000 files in 2,000 directories, 1000 us, 5 rounds, base $ZYL_BENCH_TMP or /var/tmp
# Needs /dev/fuse and the right to mount; says so and ends with 0 otherwise (a benchmark, not a test).
set -euo pipefail

build="" local=0 files=20000 dirs=2000 delay=1000 reps=5 changed=1 base="${ZYL_BENCH_TMP:-/var/tmp}"
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --local) local=1; shift ;;
        --files) files="$2"; shift 2 ;;
        --dirs) dirs="$2"; shift 2 ;;
        --delay) delay="$2"; shift 2 ;;
        --reps) reps="$2"; shift 2 ;;
        --changed) changed="$2"; shift 2 ;;
        --base) base="$2"; shift 2 ;;
        -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
        *) echo "slow-store.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
generator="$build/bin/ZYLVmoGenerateIdx"
delayfs="$build/bin/ZYLBenchDelayFs"
[ -x "$generator" ] || { echo "slow-store.sh: $generator not built" >&2; exit 2; }
if [ "$local" = 0 ] && [ ! -x "$delayfs" ]; then
    echo "slow-store.sh: $delayfs not built (libfuse3-dev?)" >&2
    exit 2
fi
if [ "$local" = 0 ] && [ ! -c /dev/fuse ]; then
    echo "slow-store.sh: no /dev/fuse here: skipped"
    exit 0
fi

work="$(mktemp -d "$base/zylbench-slow.XXXXXX")"
mounted=""
cleanup() {
    [ -n "$mounted" ] && fusermount3 -u "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

tops=20
per_top=$((dirs / tops)) per_dir=$((files / dirs))
python3 - "$work/tree" "$tops" "$per_top" "$per_dir" <<'PY'
import os, sys
root, tops, per_top, per_dir = sys.argv[1], *map(int, sys.argv[2:])
for t in range(tops):
    for s in range(per_top):
        d = f"{root}/top{t:02d}" + (f"/sub{s:04d}" if s else "")
        os.makedirs(d, exist_ok=True)
        for f in range(per_dir):
            open(f"{d}/file{f:04d}.dat", "w").close()
PY
tree="$work/tree"
if [ "$local" = 0 ]; then
    mkdir "$work/mnt"
    if ! "$delayfs" "$work/tree" "$work/mnt" "$delay"; then
        echo "slow-store.sh: cannot mount a FUSE file system here: skipped"
        exit 0
    fi
    mounted="$work/mnt"
    tree="$work/mnt"
fi
sleep 4  # past the cache's window of unknown stamps
cache="$work/cache"
ZYL_GENERATOR_LISTING_CACHE="$cache" "$generator" "$work/out" "$tree"  # the cache, warm

seconds() {  # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
tools=(full cached bfs fdfind)
run_tool() {
    case "$1" in
        full) seconds env -u ZYL_GENERATOR_LISTING_CACHE "$generator" "$work/out" "$tree" ;;
        cached) seconds env ZYL_GENERATOR_LISTING_CACHE="$cache" "$generator" "$work/out" "$tree" ;;
        bfs) seconds bfs "$tree" -type f ;;
        fdfind) seconds fdfind -u -t f . "$tree" ;;
    esac
}
declare -A times
for ((round = 0; round < reps; round++)); do
    for ((i = 0; i < ${#tools[@]}; i++)); do
        tool=${tools[$(((i + round) % ${#tools[@]}))]}
        times[$tool]+="$(run_tool "$tool") "
    done
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
if [ "$local" = 0 ]; then
    echo "tree: $files files in $dirs directories, served with $delay us per directory operation"
else
    echo "tree: $files files in $dirs directories on $(df --output=fstype "$work" | tail -1), warm"
fi
declare -A med
for tool in "${tools[@]}"; do
    med[$tool]=$(echo "${times[$tool]}" | median)
    printf '%-18s %8.3f s   (rounds: %s)\n' "$tool" "${med[$tool]}" "${times[$tool]}"
done
ratio() { echo "scale=2; $1 / $2" | bc; }
echo "generator full / bfs:     $(ratio "${med[full]}" "${med[bfs]}")"
echo "generator full / fdfind:  $(ratio "${med[full]}" "${med[fdfind]}")"
echo "generator cached / full:  $(ratio "${med[cached]}" "${med[full]}")"

[ "$changed" = 0 ] && exit 0
# The directories of the tree on its disk (a change there shows through the file system at once).
mapfile -t all_dirs < <(cd "$work/tree" && find . -type d | sort)
every=$((100 / changed))
for ((round = 0; round < reps; round++)); do
    touched=0
    for ((d = round % every; d < ${#all_dirs[@]}; d += every)); do
        : > "$work/tree/${all_dirs[$d]}/new$round.dat"
        touched=$((touched + 1))
    done
    sleep 4  # the changes past the cache's window: each is read once, then trusted
    for ((i = 0; i < 2; i++)); do
        if [ $(((i + round) % 2)) = 0 ]; then
            times[changed_full]+="$(seconds env -u ZYL_GENERATOR_LISTING_CACHE "$generator" "$work/out-full" "$tree") "
        else
            times[changed_cached]+="$(seconds env ZYL_GENERATOR_LISTING_CACHE="$cache" "$generator" "$work/out-cached" "$tree") "
        fi
    done
    cmp -s "$work/out-full.ZYLNxoIdx" "$work/out-cached.ZYLNxoIdx" ||
        echo "slow-store.sh: round $round: the cached index differs from the full walk's" >&2
done
echo "after $changed % of the directories changed ($touched of ${#all_dirs[@]} each round, a new file in each):"
for tool in changed_full changed_cached; do
    med[$tool]=$(echo "${times[$tool]}" | median)
    printf '%-18s %8.3f s   (rounds: %s)\n' "${tool#changed_}" "${med[$tool]}" "${times[$tool]}"
done
echo "generator cached / full, $changed % changed:  $(ratio "${med[changed_cached]}" "${med[changed_full]}")"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
