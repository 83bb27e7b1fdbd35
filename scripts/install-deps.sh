#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for jwtgen. Safe to run
# again: it installs only packages that are missing.
#
#   install-deps.sh          everything the tests need (scripts/test-all.sh)
#   install-deps.sh --demo   only what scripts/demo.sh needs: the compiler,
#                            CMake, pkg-config, the headers of libjwt, Jansson
#                            and OpenSSL, and GoogleTest and python3, which
#                            configuring the default preset's tests asks for
#
# Everything adds the i386 architecture and the i386 twins of the libraries
# for the 32-bit build, Clang and its sanitizer and fuzzer run-times, lld,
# valgrind, Google Benchmark with the C++ JWT libraries jwtgen-bench measures
# the module against (cpp-jwt and Poco), mingw-w64 with Wine for the Windows
# build, what scripts/build-deps.sh needs to fetch and build Debian 13's
# OpenSSL, Jansson and libjwt (dpkg-dev, perl, make, patch, xz-utils, the
# archive keyring), the openssl command the tests make keys with, man-db for
# the manual page's test, zsh for the zsh completion's test, Python's
# jsonschema for the check of the Windows archive's bill of materials, the
# locale sources from which the tests build a locale with a decimal comma
# (locales), and the JWT libraries whose tokens jwtgen verify is tested
# against: PyJWT (python3-jwt), and npm's jose and jsonwebtoken, installed
# into ~/.cache/jwtgen-peers/node rather than into the clone.
set -euo pipefail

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
    build-essential cmake pkg-config
    libjwt-dev libjansson-dev libssl-dev libgtest-dev python3
)
test_packages=(
    clang libclang-rt-14-dev llvm lld openssl
    libbenchmark-dev valgrind locales man-db zsh python3-jsonschema
    libcpp-jwt-dev nlohmann-json3-dev libpoco-dev
    dpkg-dev perl make patch xz-utils debian-archive-keyring
    g++-multilib libjwt-dev:i386 libjansson-dev:i386 libssl-dev:i386
    libgtest-dev:i386 libc6-dbg:i386
    g++-mingw-w64-i686 wine wine32:i386
    python3-jwt python3-cryptography
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

packages=("${demo_packages[@]}")
if [ "$demo_only" -eq 0 ]; then
    packages+=("${test_packages[@]}")
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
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
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The node packages tests/host/verify_test.cpp runs (tests/host/peer_tokens.mjs).
if [ "$demo_only" -eq 0 ]; then
    peers="${HOME}/.cache/jwtgen-peers/node"
    if [ ! -d "$peers/node_modules/jose" ] || [ ! -d "$peers/node_modules/jsonwebtoken" ]; then
        mkdir -p "$peers"
        [ -f "$peers/package.json" ] || echo '{"name":"jwtgen-peers","private":true}' >"$peers/package.json"
        echo "installing into $peers: jose jsonwebtoken" >&2
        npm install --prefix "$peers" --no-audit --no-fund jose@6 jsonwebtoken@9 >&2
    fi
fi
