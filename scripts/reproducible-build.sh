#!/usr/bin/env bash
# Builds the Windows archive of the current commit twice, each time from a
# fresh clone in a directory of its own (of different depths, so that no
# path of the build can hide in the output), and compares the results byte
# for byte: jwtgen.dll and jwtgen.exe as linked and as shipped, the archive
# jwtgen-<version>-win32.zip and its SHA256SUMS. Both builds use the cached
# MinGW dependency prefix (scripts/build-deps.sh mingw-i686) and no tests.
# Only committed work is built: uncommitted changes are not in a clone.
#
# Exits 0 when every file is the same; prints the SHA-256 of each either way.
# JWTGEN_REPRO_DIR: where the two clones go (default: a new directory under
# ${TMPDIR:-/tmp}, removed afterwards unless JWTGEN_REPRO_KEEP=1).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "reproducible-build: NOTE: uncommitted changes are not built; building $commit" >&2
fi
jobs=${JWTGEN_REPRO_JOBS:-$(nproc)}

prefix=$(bash scripts/build-deps.sh mingw-i686 | tail -n1)
echo "reproducible-build: dependencies from $prefix"

work=${JWTGEN_REPRO_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/jwtgen-repro.XXXXXX")}
if [ "${JWTGEN_REPRO_KEEP:-0}" != 1 ] && [ -z "${JWTGEN_REPRO_DIR:-}" ]; then
    trap 'rm -rf "$work"' EXIT
fi
clones=("$work/first/jwtgen" "$work/second/a/longer/path/to/jwtgen")

build() {
    local clone=$1 log=$1.log
    rm -rf "$clone"
    mkdir -p "$(dirname "$clone")"
    git clone --quiet --no-local --no-checkout "$root" "$clone"
    git -C "$clone" checkout --quiet "$commit"
    (
        cd "$clone"
        cmake --preset mingw-i686 -DJWTGEN_DEPS_PREFIX="$prefix" \
            -DJWTGEN_BUILD_TESTS=OFF -DJWTGEN_BUILD_BENCH=OFF
        cmake --build --preset mingw-i686 --parallel "$jobs" --target package
    ) >"$log" 2>&1 || {
        tail -30 "$log" >&2
        echo "reproducible-build: the build in $clone failed (log: $log)" >&2
        return 1
    }
}

start=$SECONDS
for clone in "${clones[@]}"; do
    echo "reproducible-build: building $commit in $clone"
    build "$clone"
done

version=$(sed -n 's/^project(jwtgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
archive=jwtgen-$version-win32
# What is compared: the programs as linked, the archive, its checksums, and
# each file inside the archive (named when the archives differ).
files=(module/jwtgen.dll host/jwtgen.exe "$archive.zip" SHA256SUMS)
status=0
for file in "${files[@]}"; do
    a=${clones[0]}/build/mingw-i686/$file
    b=${clones[1]}/build/mingw-i686/$file
    if cmp -s "$a" "$b"; then
        echo "same:    $(sha256sum "$a" | cut -d' ' -f1)  $file"
    else
        echo "DIFFERS: $file"
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    for clone in "${clones[@]}"; do
        mkdir -p "$clone.unpacked"
        (cd "$clone.unpacked" && cmake -E tar xf "$clone/build/mingw-i686/$archive.zip")
    done
    diff -r -q "${clones[0]}.unpacked" "${clones[1]}.unpacked" || true
fi
echo "reproducible-build: took $((SECONDS - start)) s"
if [ "$status" -eq 0 ]; then
    echo "reproducible-build: two builds of $commit in two directories are identical"
else
    echo "reproducible-build: the two builds of $commit differ"
fi
exit "$status"
