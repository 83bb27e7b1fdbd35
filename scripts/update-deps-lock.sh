#!/usr/bin/env bash
# Writes scripts/deps.lock from what Debian's archive serves now: the newest
# listed revision of each dependency's wanted release (downloaded afresh,
# with the SHA-256 of each of its files), our patches, and this machine's
# MinGW toolchain packages. Review the diff before committing it: it is what
# every later build checks its inputs against.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-deps.sh --write-lock
git --no-pager diff --stat -- scripts/deps.lock 2>/dev/null || true
