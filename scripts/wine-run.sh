#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, and passes on its
# exit status:  wine-run.sh program.exe [arguments...]
#
# WINEPREFIX names the prefix (created on first use, which takes a few
# seconds); without it a temporary prefix is made and removed afterwards.
# A named prefix keeps one wineserver for the programs run in it, until a
# minute after the last of them ends.
set -uo pipefail

if [ "$#" -lt 1 ]; then
    echo "usage: $0 program.exe [arguments...]" >&2
    exit 2
fi

temporary=""
if [ -z "${WINEPREFIX:-}" ]; then
    temporary="$(mktemp -d "${TMPDIR:-/tmp}/jwtgen-wine.XXXXXX")"
    export WINEPREFIX="$temporary"
else
    mkdir -p "$WINEPREFIX"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine 10 (Debian 13) also tries Wayland, whose library complains on stderr
# when there is no session directory (as for root without a login): an
# empty one of its own keeps the program's output its own.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime="$(mktemp -d "${TMPDIR:-/tmp}/jwtgen-wine-run.XXXXXX")"
    export XDG_RUNTIME_DIR="$runtime"
fi

# The server wine starts for itself inherits the program's output, so a
# caller reading it to the end (ctest, a test script) would wait for the
# server; and starting one takes about a second, which a suite of many
# short programs pays again and again. So a named prefix gets a server
# started here, detached from that output and kept a while; when one runs
# already this start just fails.
if [ -z "$temporary" ]; then
    wineserver -p60 </dev/null >/dev/null 2>&1 || true
fi

wine "$@"
status=$?
if [ -n "$temporary" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$temporary"
fi
[ -z "$runtime" ] || rm -rf "$runtime"
exit "$status"
