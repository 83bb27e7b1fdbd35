#!/usr/bin/env bash
# Installs what a fresh Debian 12 (bookworm) or 13 (trixie) machine lacks
# for jwtgen. Safe to run again: it installs only packages that are missing,
# and the npm peers again only when their lock file changed.
#
#   install-deps.sh          everything the tests need (scripts/test-all.sh)
#   install-deps.sh --demo   only what scripts/demo.sh needs: the compiler,
#                            CMake, pkg-config, OpenSSL's headers, what
#                            scripts/build-deps.sh needs to fetch and build
#                            Jansson and libjwt from Debian's source packages
#                            (dpkg-dev, patch, xz-utils, make, perl, the
#                            archive keyring, CA certificates), GoogleTest
#                            and python3, which configuring the default
#                            preset's tests asks for
#
# Everything adds the i386 architecture and the i386 twins of the libraries
# for the 32-bit build, Clang with the sanitizer and fuzzer run-times of the
# release's own Clang (libclang-rt-N-dev), lld, valgrind, Google Benchmark
# with the C++ JWT libraries jwtgen-bench measures the module against
# (cpp-jwt and Poco), mingw-w64 (i686 and x86_64) with 32- and 64-bit Wine for the Windows builds, the system's
# libjwt and Jansson headers (the packagers' build, JWTGEN_SYSTEM_DEPS, and
# the i386 build), git (scripts/reproducible-build.sh clones the tree),
# debootstrap (scripts/fresh-root.sh), lintian for the Linux release's .deb,
# the openssl command the tests make
# keys with, man-db for the manual page's test, zsh for the zsh completion's
# test, Python's jsonschema and Debian's spdx-expression-parse (a second
# reader of its licences) for the check of the Windows archive's bill of
# materials, the locale sources from which the tests build a locale with a
# decimal comma (locales), and the JWT libraries whose tokens jwtgen verify
# is tested against: PyJWT (python3-jwt), and npm's jose and jsonwebtoken at
# the versions tests/host/peers/package-lock.json pins, installed with
# `npm ci` into ~/.cache/jwtgen-peers/node rather than into the clone.
#
# Names that differ between releases are chosen by what the release's
# archive has (below: release_packages); the rest are the same on both.
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)

demo_only=0
case "${1:-}" in
    "") ;;
    --demo) demo_only=1 ;;
    *)
        echo "usage: install-deps.sh [--demo]" >&2
        exit 2
        ;;
esac

demo_packages=(
    build-essential cmake pkg-config libssl-dev libgtest-dev python3
    dpkg-dev perl make patch xz-utils debian-archive-keyring ca-certificates
)
test_packages=(
    clang llvm lld openssl git debootstrap lintian
    libjwt-dev libjansson-dev
    libbenchmark-dev valgrind locales man-db zsh python3-jsonschema node-spdx-expression-parse
    libcpp-jwt-dev nlohmann-json3-dev libpoco-dev
    g++-multilib libjwt-dev:i386 libjansson-dev:i386 libssl-dev:i386
    libgtest-dev:i386 libc6-dbg:i386
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine
    python3-jwt python3-cryptography
)

export DEBIAN_FRONTEND=noninteractive
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    # sudo would drop DEBIAN_FRONTEND from the environment.
    sudo_cmd=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

# The index is read once; a fresh machine has none yet, and a new
# architecture needs it read again.
index_read=0
read_index() {
    [ "$index_read" -eq 0 ] || return 0
    "${sudo_cmd[@]}" apt-get update -q
    index_read=1
}

known() {
    apt-cache show "$1" >/dev/null 2>&1
}

# The release's Clang major version: what its clang package depends on.
clang_major() {
    apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n1
}

# Names that differ between releases, printed one a line. Only -dev packages
# are named, whose names the 64-bit time_t (t64) renaming of Debian 13 kept.
release_packages() {
    local major
    major=$(clang_major)
    [ -n "$major" ] || { echo "install-deps: the archive has no clang package" >&2; return 1; }
    # The sanitizer and fuzzer run-times of that very Clang (14 on Debian
    # 12, 19 on Debian 13).
    echo "libclang-rt-$major-dev"
    # Wine for the 32-bit DLL: Debian 12 and 13 split it into wine32 and
    # wine64; a release whose Wine runs 32-bit programs by itself has no
    # wine32.
    if known wine32:i386; then echo wine32:i386; fi
    # And the loader of 64-bit programs, for the 64-bit DLL, where the
    # release packages it apart.
    if known wine64; then echo wine64; fi
}

packages=("${demo_packages[@]}")
if [ "$demo_only" -eq 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
        index_read=0
        read_index
    elif ! known libc6:i386; then
        read_index
    fi
    [ -n "$(clang_major)" ] || read_index
    mapfile -t chosen < <(release_packages)
    [ "${#chosen[@]}" -gt 0 ] || exit 1
    packages+=("${test_packages[@]}" "${chosen[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Node from any source will do (one that bundles npm conflicts with Debian's
# npm package), so it is looked for as a command.
if [ "$demo_only" -eq 0 ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
    missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    read_index
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The node packages tests/host/verify_test.cpp runs (tests/host/peer_tokens.mjs),
# as the lock file pins them, installed again whenever it changes.
install_node_peers() {
    local pins=$tree/tests/host/peers peers=$HOME/.cache/jwtgen-peers/node want
    want=$(cat "$pins/package.json" "$pins/package-lock.json" | sha256sum | cut -d' ' -f1)
    mkdir -p "$peers"
    exec 9>"$peers/../.lock-node"
    flock 9
    if [ "$(cat "$peers/.pins" 2>/dev/null)" = "$want" ] && [ -d "$peers/node_modules/jose" ] &&
        [ -d "$peers/node_modules/jsonwebtoken" ]; then
        return 0
    fi
    echo "installing into $peers: the node peers of tests/host/peers/package-lock.json (npm ci)" >&2
    rm -f "$peers/.pins"
    cp "$pins/package.json" "$pins/package-lock.json" "$peers/"
    (cd "$peers" && npm ci --no-audit --no-fund >&2)
    echo "$want" >"$peers/.pins"
    flock -u 9
}

if [ "$demo_only" -eq 0 ]; then
    install_node_peers
fi
