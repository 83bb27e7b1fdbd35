#!/usr/bin/env bash
# Builds the Windows pieces for 32-bit x86 with MinGW-w64 and runs their
# tests under Wine (the mingw-i686 preset, in build/mingw-i686). Exits
# non-zero when configuring, building or any test fails; ctest prints its
# summary either way.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump wine wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-mingw: $tool is missing; run: bash scripts/install-deps.sh" >&2
        exit 1
    fi
done

cmake --preset mingw-i686
cmake --build --preset mingw-i686
ctest --preset mingw-i686
