#!/bin/sh
# same-index.sh LINUX_BIN WINDOWS_BIN WINE_RUN WINE_PREFIX
#
# One job over the same tree, run by the Linux build's ZYLBatch and by the Windows build's
# ZYLBatch.exe under Wine, must write byte-identical indexes and the same batch log. LINUX_BIN and
# WINDOWS_BIN are the bin/ directories of the two builds; WINE_RUN is cmake/wine-run.sh and
# WINE_PREFIX the Windows build's prefix. Exits 77 (skipped) when a build or Wine is missing.
set -eu

if [ $# -ne 4 ]; then
    echo "usage: $0 LINUX_BIN WINDOWS_BIN WINE_RUN WINE_PREFIX" >&2
    exit 2
fi
linux_bin=$1
windows_bin=$2
wine_run=$3
wine_prefix=$4

skip() {
    echo "skipped: $*"
    exit 77
}
for file in "$linux_bin/ZYLBatch" "$linux_bin/ZYLVmoGenerateIdx"; do
    [ -x "$file" ] || skip "no Linux build ($file)"
done
for file in "$windows_bin/ZYLBatch.exe" "$windows_bin/ZYLVmoGenerateIdx.exe" \
    "$windows_bin/ZYLVmoGenerateIdxBatch.dll" "$windows_bin/ZYLPlatform.dll"; do
    [ -f "$file" ] || skip "no Windows build ($file)"
done
command -v "${WINE:-wine}" >/dev/null 2>&1 || skip "Wine is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/zyl-same-index.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The tree: nesting, bytewise order (upper case before lower case, "_" between them), blanks,
# UTF-8 names, an empty directory, and a second directory argument.
mkdir -p "$work/tree/sub dir/deeper" "$work/tree/empty" "$work/tree/B" "$work/tree2"
for name in a.txt Z.txt _u.txt "with blank.txt" "$(printf 'caf\303\251.txt')" \
    "$(printf '\347\233\256\345\275\225.txt')" "sub dir/x.txt" "sub dir/deeper/y.txt" B/b; do
    printf '%s\n' "$name" >"$work/tree/$name"
done
printf 'two\n' >"$work/tree2/only.txt"

# The same job file for both; every path in it is relative to the directory it runs in.
cat >"$work/job.ini" <<'JOB'
[input]
PathsNumber = 2
InputDirectories1 = tree
InputDirectories2 = tree2
InputOverwrite = 1

[output]
OutputDirectory = out
OutputFilename = idx
JOB

# side DIRECTORY GENERATOR: a run directory with the tree, the job and an install root.
side() {
    mkdir -p "$1/root/code/bin" "$1/out"
    cp -R "$work/tree" "$work/tree2" "$work/job.ini" "$1/"
    cp "$2" "$1/root/code/bin/ZYLVmoGenerateIdx.exe"
}
side "$work/linux" "$linux_bin/ZYLVmoGenerateIdx"
side "$work/windows" "$windows_bin/ZYLVmoGenerateIdx.exe"

export ZYLInstallPath=root ZYLKnowledgePath=tree
unset ZYLGraphicPath TRV_QST_OUT TRV_QST_TMP 2>/dev/null || true

status=0
(cd "$work/linux" && "$linux_bin/ZYLBatch" run job.ini --log job.log) || status=$?
if [ "$status" -ne 0 ]; then
    echo "the Linux job failed ($status):" >&2
    cat "$work/linux/job.log" >&2 || true
    exit 1
fi
(cd "$work/windows" && "$wine_run" "$wine_prefix" "$windows_bin/ZYLBatch.exe" run job.ini \
    --log job.log) || status=$?
if [ "$status" -ne 0 ]; then
    echo "the Windows job failed ($status):" >&2
    cat "$work/windows/job.log" >&2 || true
    exit 1
fi

failed=0
if ! cmp "$work/linux/out/idx.ZYLNxoIdx" "$work/windows/out/idx.ZYLNxoIdx"; then
    echo "the indexes differ:" >&2
    diff "$work/linux/out/idx.ZYLNxoIdx" "$work/windows/out/idx.ZYLNxoIdx" >&2 || true
    failed=1
fi
if ! cmp "$work/linux/job.log" "$work/windows/job.log"; then
    echo "the batch logs differ:" >&2
    diff "$work/linux/job.log" "$work/windows/job.log" >&2 || true
    failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "the same index ($(wc -c <"$work/linux/out/idx.ZYLNxoIdx") bytes) and log on both"
