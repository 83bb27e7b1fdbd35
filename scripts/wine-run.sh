#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, and passes on its
# exit status:  wine-run.sh program.exe [arguments...]
#
# WINEPREFIX names the prefix (created on first use, which takes a few
# seconds); without it a temporary prefix is made and removed afterwards.
# The prefix's wineserver is ended before returning, so callers that share a
# prefix must not run at the same time.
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

wine "$@"
status=$?
wineserver -k 2>/dev/null || true
if [ -n "$temporary" ]; then
    wineserver -w 2>/dev/null || true
    rm -rf "$temporary"
fi
[ -z "$runtime" ] || rm -rf "$runtime"
exit "$status"
