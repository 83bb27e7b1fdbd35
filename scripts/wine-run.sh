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

# Starting Wine's server and its services (services.exe, winedevice,
# plugplay...) takes about a second, which a suite of many short programs
# would pay again and again; and the services wine starts for a program
# inherit its output, so a caller reading that to the end (ctest, a test
# script) waits for them. So a named prefix gets its server and services
# started here, detached from the program's output, and kept until a minute
# after the last program; when a server runs already its start just fails.
if [ -z "$temporary" ] && wineserver -p60 </dev/null >/dev/null 2>&1; then
    wine wineboot </dev/null >/dev/null 2>&1 || true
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
