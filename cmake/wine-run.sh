#!/bin/sh
# Runs a Windows program of the cross build under Wine; CMake's cross-compiling emulator.
#
#   wine-run.sh PREFIX PROGRAM [ARGUMENT...]   run PROGRAM, exit with its exit status
#   wine-run.sh PREFIX --prepare               only make sure the prefix and its server are up
#
# PREFIX is the Wine prefix of the build (an absolute path inside the build directory). It is
# created on first use, once, under a lock: programs that start together would otherwise race to
# create it. Wine keeps background processes (its server and the system services) that inherit
# the handles of the program that started them; were that a test, whoever waits for the end of
# the test's output (CTest, a pipe) would wait for them too. So the server is started here,
# persistent for a while, with its output and that of the services going to /dev/null, before the
# program runs. Wine's own messages are off unless ZYL_WINEDEBUG names some (WINEDEBUG's syntax).
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 PREFIX PROGRAM [ARGUMENT...] | $0 PREFIX --prepare" >&2
    exit 2
fi
prefix=$1
shift
case $prefix in
    /*) ;;
    *) echo "$0: the Wine prefix must be an absolute path: $prefix" >&2; exit 2 ;;
esac

WINEPREFIX=$prefix
WINEDEBUG=${ZYL_WINEDEBUG:--all}
WINEDLLOVERRIDES="mscoree,mshtml="
WINEARCH=win64
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES WINEARCH
wine=${WINE:-wine}
wineserver=${WINESERVER:-wineserver}
# Seconds the server and the services outlive the last program.
persistence=${ZYL_WINE_PERSISTENCE:-60}

prepare() {
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.zyl-prefix-ready" ]; then
        if ! "$wine" wineboot --init </dev/null >"$prefix.log" 2>&1 9>&-; then
            echo "$0: cannot create the Wine prefix $prefix (see $prefix.log)" >&2
            exit 1
        fi
        "$wineserver" -w 9>&-
        touch "$prefix/.zyl-prefix-ready"
    fi
    # Status 0: a new server was started (it puts itself into the background); 2: one runs.
    status=0
    # The lock stays with this script: nothing started here may keep it open.
    "$wineserver" "-p$persistence" </dev/null >/dev/null 2>&1 9>&- || status=$?
    if [ "$status" -eq 0 ]; then
        # The first program starts the services; let that be one whose output goes nowhere.
        "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
    exec 9>&-
}

prepare
if [ "$1" = "--prepare" ]; then
    exit 0
fi
exec "$wine" "$@"
