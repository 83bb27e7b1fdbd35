#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test jwtgen:
# the amd64 toolchain and libraries, their i386 twins for the 32-bit build,
# the C++ JWT libraries that jwtgen-bench measures the module against
# (cpp-jwt and Poco), mingw-w64 with Wine for the Windows pieces, and what
# scripts/build-deps.sh needs to fetch and build Debian 13's OpenSSL,
# Jansson and libjwt (dpkg-dev, perl, make, patch), and the locale sources
# from which the tests build a locale with a decimal comma (locales), and
# the JWT libraries whose tokens jwtgen verify is tested against: PyJWT
# (python3-jwt), and npm's jose and jsonwebtoken, installed into
# ~/.cache/jwtgen-peers/node rather than into the clone. Safe to run again:
# it installs only what is missing.
#
#   install-deps.sh            everything the tests need
#   install-deps.sh --build    only what building and running on amd64 needs
set -euo pipefail

build_only=0
if [ "${1:-}" = "--build" ]; then
    build_only=1
fi

packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev llvm lld
    libjwt-dev libjansson-dev libssl-dev openssl
    libgtest-dev libbenchmark-dev valgrind python3 locales
    libcpp-jwt-dev nlohmann-json3-dev libpoco-dev
    dpkg-dev perl make patch xz-utils debian-archive-keyring
)
test_packages=(
    g++-multilib libjwt-dev:i386 libjansson-dev:i386 libssl-dev:i386
    libgtest-dev:i386 libc6-dbg:i386 man-db
    g++-mingw-w64-i686 wine wine32:i386
    python3-jwt python3-cryptography
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if [ "$build_only" -eq 0 ]; then
    packages+=("${test_packages[@]}")
fi

if [ "$build_only" -eq 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# Node from any source will do (one that bundles npm conflicts with Debian's
# npm package), so it is looked for as a command.
if [ "$build_only" -eq 0 ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
    missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The node packages tests/host/verify_test.cpp runs (tests/host/peer_tokens.mjs).
if [ "$build_only" -eq 0 ]; then
    peers="${HOME}/.cache/jwtgen-peers/node"
    if [ ! -d "$peers/node_modules/jose" ] || [ ! -d "$peers/node_modules/jsonwebtoken" ]; then
        mkdir -p "$peers"
        [ -f "$peers/package.json" ] || echo '{"name":"jwtgen-peers","private":true}' >"$peers/package.json"
        echo "installing into $peers: jose jsonwebtoken" >&2
        npm install --prefix "$peers" --no-audit --no-fund jose@6 jsonwebtoken@9 >&2
    fi
fi
