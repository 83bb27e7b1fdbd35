#!/usr/bin/env bash
# Builds the whole jwtgen.dll for 32-bit x86 Windows with MinGW-w64 and runs
# its suites under Wine (the mingw-i686 preset, in build/mingw-i686): first
# the static OpenSSL, Jansson and libjwt from Debian's sources
# (scripts/build-deps.sh mingw-i686, once per machine, cached outside the
# clone), then the Linux build the DLL's tokens are compared with (the
# default preset's module, token_printer and command), then the DLL, its programs,
# its tests and its archive. Exits non-zero when any step or test fails;
# ctest prints its summary either way.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump wine wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-mingw: $tool is missing; run: bash scripts/install-deps.sh" >&2
        exit 1
    fi
done

prefix=$(bash scripts/build-deps.sh mingw-i686 | tail -n1)
echo "test-mingw: dependencies from $prefix"

cmake --preset default >/dev/null
cmake --build --preset default --target jwtgen token_printer jwtgen-cli

export JWTGEN_DEPS_PREFIX="$prefix"
cmake --preset mingw-i686 -DJWTGEN_DEPS_PREFIX="$prefix"
cmake --build --preset mingw-i686
ctest --preset mingw-i686
