#!/usr/bin/env bash
# Installs the Linux release where nothing of jwtgen's is: in a minimal
# Debian 12 (or 13) root (scripts/fresh-root.sh, debootstrap), with no Jansson and
# no libjwt in it, the .deb is installed with apt (which brings what its
# Depends names), and the installed jwtgen signs a token that openssl
# verifies and that `jwtgen verify` accepts; then the tar.gz, unpacked
# beside, does the same. Run as root, by hand (about 20 s once fresh-root.sh
# has its cache, minutes before); CI checks the packages on this machine
# instead (ctest -L release, tests/release/check_linux_package.sh).
#
#   test-linux-release.sh [--release bookworm|trixie] [BUILD_DIR]
#
# BUILD_DIR: a Linux build (default build/default); --release: the root's
# Debian release (default bookworm, Debian 12), passed to fresh-root.sh.
#
# The packages are made first (--target package) and handed into the root
# through an untracked directory of the tree, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
release=bookworm
if [ "${1:-}" = --release ]; then
    [ $# -ge 2 ] || { echo "usage: $0 [--release bookworm|trixie] [BUILD_DIR]" >&2; exit 2; }
    release=$2
    shift 2
fi
build=${1:-build/default}
cmake --build "$build" --parallel "$(nproc)" --target package >/dev/null
version=$(sed -n 's/^project(jwtgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$(ls "$build"/jwtgen_"$version"_*.deb)
archive=$(ls "$build"/jwtgen-"$version"-linux-*.tar.gz)

handover=linux-release-handover
[ ! -e "$handover" ] || { echo "test-linux-release: $handover exists; remove it" >&2; exit 1; }
trap 'rm -rf "$handover"' EXIT
mkdir "$handover"
cp "$deb" "$archive" "$handover/"

# Run inside the root, from the copy of the tree.
inside=$(cat <<INSIDE
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get -qq update
apt-get -qq install -y --no-install-recommends openssl >/dev/null
b64url() { base64 -w0 | tr '+/' '-_' | tr -d '='; }
check() {
    token=\$("\$1" --alg HS256 --secret fresh-secret --sub alice)
    expected=\$(printf '%s' "\${token%.*}" | openssl dgst -sha256 -mac HMAC -macopt key:fresh-secret -binary | b64url)
    [ "\${token##*.}" = "\$expected" ] || { echo "openssl rejects \$token from \$1"; exit 1; }
    "\$1" verify --alg HS256 --secret fresh-secret "\$token" >/dev/null
    echo "test-linux-release: \$1 signed and verified \$token"
}
apt-get -qq install -y --no-install-recommends ./$handover/$(basename "$deb") >/dev/null
if dpkg -l | grep -Eq '^ii +lib(jansson|jwt)'; then echo "Jansson or libjwt came with the package"; exit 1; fi
dpkg -s jwtgen | grep '^Depends:'
check /usr/bin/jwtgen
mkdir -p /tmp/unpacked && tar -xzf $handover/$(basename "$archive") -C /tmp/unpacked
check /tmp/unpacked/$(basename "$archive" .tar.gz)/bin/jwtgen
INSIDE
)
bash scripts/fresh-root.sh --release "$release" "$inside"
