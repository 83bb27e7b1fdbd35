#!/usr/bin/env bash
# Builds the Windows archives of the current commit twice, each time from a
# fresh clone in a directory of its own (of different depths, so that no
# path of the build can hide in the output), and compares the results byte
# for byte: for each bitness jwtgen.dll and jwtgen.exe as linked, the
# archive (jwtgen-<version>-win32.zip from the mingw-i686 preset,
# jwtgen-<version>-win64.zip from mingw-x86_64), the sources archive beside
# it (jwtgen-<version>-sources.zip, the same file from either bitness) and
# their SHA256SUMS; and the Linux release of the default preset: libjwtgen.so
# and jwtgen as linked, jwtgen-<version>-linux-x86_64.tar.gz and
# jwtgen_<version>_amd64.deb. Both builds use the cached dependency prefixes
# (scripts/build-deps.sh mingw-i686, mingw-x86_64 and linux-x86_64) and no
# tests.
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

# preset, its dependency target, and the archive's suffix
presets=(mingw-i686 mingw-x86_64 default)
declare -A prefix suffix=([mingw-i686]=win32 [mingw-x86_64]=win64 [default]=linux-x86_64)
declare -A deps=([mingw-i686]=mingw-i686 [mingw-x86_64]=mingw-x86_64 [default]=linux-x86_64)
for preset in "${presets[@]}"; do
    prefix[$preset]=$(bash scripts/build-deps.sh "${deps[$preset]}" | tail -n1)
    echo "reproducible-build: $preset dependencies from ${prefix[$preset]}"
done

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
        for preset in "${presets[@]}"; do
            cmake --preset "$preset" -DJWTGEN_DEPS_PREFIX="${prefix[$preset]}" \
                -DJWTGEN_BUILD_TESTS=OFF -DJWTGEN_BUILD_BENCH=OFF
            cmake --build --preset "$preset" --parallel "$jobs" --target package
        done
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
# What is compared: the programs as linked, the archive, its checksums, and
# each file inside the archive (named when the archives differ).
status=0
for preset in "${presets[@]}"; do
    archive=jwtgen-$version-${suffix[$preset]}
    if [ "$preset" = default ]; then
        archive=$archive.tar.gz
        files=(module/libjwtgen.so host/jwtgen "$archive" "jwtgen_${version}_amd64.deb")
    else
        archive=$archive.zip
        files=(module/jwtgen.dll host/jwtgen.exe "$archive" "jwtgen-$version-sources.zip" SHA256SUMS)
    fi
    differs=0
    for file in "${files[@]}"; do
        a=${clones[0]}/build/$preset/$file
        b=${clones[1]}/build/$preset/$file
        if cmp -s "$a" "$b"; then
            echo "same:    $(sha256sum "$a" | cut -d' ' -f1)  $preset/$file"
        else
            echo "DIFFERS: $preset/$file"
            differs=1
        fi
    done
    if [ "$differs" -ne 0 ]; then
        status=1
        for clone in "${clones[@]}"; do
            mkdir -p "$clone.unpacked/$preset"
            (cd "$clone.unpacked/$preset" && cmake -E tar xf "$clone/build/$preset/$archive")
        done
        diff -r -q "${clones[0]}.unpacked/$preset" "${clones[1]}.unpacked/$preset" || true
    fi
done
sources=build/mingw-i686/jwtgen-$version-sources.zip
if cmp -s "${clones[0]}/$sources" "${clones[0]}/${sources/mingw-i686/mingw-x86_64}"; then
    echo "same:    both bitnesses' jwtgen-$version-sources.zip"
else
    echo "DIFFERS: jwtgen-$version-sources.zip of mingw-i686 and of mingw-x86_64"
    status=1
fi
echo "reproducible-build: took $((SECONDS - start)) s"
if [ "$status" -eq 0 ]; then
    echo "reproducible-build: two builds of $commit in two directories are identical"
else
    echo "reproducible-build: the two builds of $commit differ"
fi
exit "$status"
