#!/usr/bin/env bash
# Builds the whole jwtgen.dll with MinGW-w64 for both bitnesses of Windows
# host processes and runs its suites under Wine: 32-bit x86 (the mingw-i686
# preset, in build/mingw-i686), then x64 (mingw-x86_64, in
# build/mingw-x86_64, under 64-bit Wine). First the Linux build the DLLs'
# tokens are compared with (the default preset's module, token_printer and
# command);
# then for each preset the static OpenSSL, Jansson and libjwt from Debian's
# sources (scripts/build-deps.sh mingw-i686 or mingw-x86_64, once per
# machine, cached outside the clone), the DLL, its programs, its tests and
# its archive (jwtgen-<version>-win32.zip, jwtgen-<version>-win64.zip). The
# 64-bit suites also compare the 64-bit DLL's tokens with the 32-bit one's,
# so the 32-bit preset is built first.
#
# Exits non-zero when any step or test fails; ctest prints its summary for
# each preset either way, after a line "test-mingw: preset NAME".
# JWTGEN_JOBS=N caps the build's and ctest's parallel jobs (otherwise the
# build runs one job per core and ctest the test preset's number).
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in i686-w64-mingw32-g++-posix i686-w64-mingw32-objdump \
    x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-mingw: $tool is missing; run: bash scripts/install-deps.sh" >&2
        exit 1
    fi
done
# Debian's wine runs 64-bit programs with the loader of its wine64 package.
if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 >/dev/null 2>&1; then
    echo "test-mingw: 64-bit Wine (Debian's wine64) is missing; run: bash scripts/install-deps.sh" >&2
    exit 1
fi

cmake --preset default >/dev/null
build_jobs=(--parallel "${JWTGEN_JOBS:-$(nproc)}")
jobs=()
[ -z "${JWTGEN_JOBS:-}" ] || jobs=(--parallel "$JWTGEN_JOBS")
cmake --build --preset default "${build_jobs[@]}" --target jwtgen token_printer jwtgen-cli

status=0
for preset in mingw-i686 mingw-x86_64; do
    echo "test-mingw: preset $preset"
    prefix=$(bash scripts/build-deps.sh "$preset" | tail -n1)
    echo "test-mingw: dependencies from $prefix"
    JWTGEN_DEPS_PREFIX="$prefix" cmake --preset "$preset" -DJWTGEN_DEPS_PREFIX="$prefix"
    cmake --build --preset "$preset" "${build_jobs[@]}"
    ctest --preset "$preset" "${jobs[@]}" || status=1
done
exit "$status"
