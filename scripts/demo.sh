#!/usr/bin/env bash
# On a fresh Debian 12 machine: install what building needs, build the
# module and the jwtgen command, and sign a demo token with it.
#
# The HMAC secret here is a demo value given on the command line; use your
# own secret (or --key-file) for anything real.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --demo
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)" --target jwtgen jwtgen-cli >/dev/null

jwtgen=build/default/host/jwtgen
claims=(--sub demo-user --iss jwtgen-demo --iat now --exp +1h --bool admin=true)

echo "Readable dump:"
"$jwtgen" --alg HS256 --secret demo-secret "${claims[@]}" --dump
echo "Token (HS256, secret \"demo-secret\"):"
"$jwtgen" --alg HS256 --secret demo-secret "${claims[@]}"
