#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, then, from outside the
# source and build trees, builds the example host against the installed
# package twice (find_package and pkg-config) and checks with the openssl
# command what the installed pieces sign.
#
#   install_test.sh CMAKE BUILD_DIR CONFIG LIBDIR CXX EXAMPLE_SOURCE CONSUMER_DIR
#
# LIBDIR is the build's CMAKE_INSTALL_LIBDIR, relative to the prefix. The
# example host is built with JWTGEN_HOST_CXXFLAGS and, when it is set, the
# toolchain file JWTGEN_TOOLCHAIN_FILE, as the build builds its programs.
set -euo pipefail

cmake_command=$1 build_dir=$2 config=$3 libdir=$4 cxx=$5 example=$6 consumer=$7
cxxflags=${JWTGEN_HOST_CXXFLAGS:-}

work=$(mktemp -d /tmp/jwtgen-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "install_test: $*" >&2; exit 1; }

# base64url of stdin, no padding.
b64url() { base64 -w0 | tr '+/' '-_' | tr -d '='; }

# The token $1 carries the HS256 signature of its first two segments under $2.
check_hs256() {
    local token=$1 secret=$2
    local input=${token%.*} signature=${token##*.}
    local expected
    expected=$(printf '%s' "$input" | openssl dgst -sha256 -mac HMAC -macopt "key:$secret" -binary | b64url)
    [ "$signature" = "$expected" ] || fail "signature of $token does not verify"
}

# Configures the consumer project in $1 into $2.
configure_consumer() {
    local args=(-S "$1" -B "$2" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx"
        -DCMAKE_CXX_FLAGS="$cxxflags" -DEXAMPLE_SOURCE="$example")
    if [ -n "${JWTGEN_TOOLCHAIN_FILE:-}" ]; then
        args+=(-DCMAKE_TOOLCHAIN_FILE="$JWTGEN_TOOLCHAIN_FILE")
    fi
    "$cmake_command" "${args[@]}"
}

"$cmake_command" --install "$build_dir" --config "$config" --prefix "$prefix" >/dev/null

for file in bin/jwtgen "$libdir/libjwtgen.so" include/jwtgen/jwtgen.h include/jwtgen/jwtgen_c.h \
        "$libdir/cmake/jwtgen/jwtgenConfig.cmake" "$libdir/cmake/jwtgen/jwtgenConfigVersion.cmake" \
        "$libdir/pkgconfig/jwtgen.pc" share/man/man1/jwtgen.1 share/bash-completion/completions/jwtgen \
        share/doc/jwtgen/examples/load_module.cpp share/doc/jwtgen/examples/load_module.c share/doc/jwtgen/LICENSE; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# The manual page renders where man looks for it, and the completion loads.
LC_ALL=C MANPAGER=cat man --warnings -M "$prefix/share/man" jwtgen 2>&1 >/dev/null | grep . && fail "man jwtgen warns"
LC_ALL=C MANPAGER=cat man -M "$prefix/share/man" jwtgen | grep -q -- '--secret-env' || fail "man jwtgen shows no options"
bash --norc -c "source '$prefix/share/bash-completion/completions/jwtgen' && complete -p jwtgen" >/dev/null \
    || fail "the bash completion does not load"

# The installed command finds the installed module by itself.
token=$("$prefix/bin/jwtgen" --alg HS256 --secret installed --sub alice)
check_hs256 "$token" installed

# The example host against the CMake package, configured from elsewhere.
cd "$work"
configure_consumer "$consumer" "$work/consumer-build" >/dev/null
"$cmake_command" --build "$work/consumer-build" >/dev/null
module=$(cat "$work/consumer-build/module_path.txt")
[ "$module" = "$prefix/$libdir/libjwtgen.so" ] || fail "jwtgen::module is $module"
[ "$(cat "$work/consumer-build/module_variable.txt")" = "$module" ] || fail "JWTGEN_MODULE_PATH differs"
token=$("$work/consumer-build/load_module" "$module")
check_hs256 "$token" demo-secret

# A version the package does not offer is refused.
mkdir -p "$work/too-new-src"
sed 's/find_package(jwtgen 1.0 /find_package(jwtgen 2.0 /' "$consumer/CMakeLists.txt" \
    > "$work/too-new-src/CMakeLists.txt"
grep -q 'jwtgen 2.0' "$work/too-new-src/CMakeLists.txt" || fail "cannot make the 2.0 consumer"
if configure_consumer "$work/too-new-src" "$work/too-new" >/dev/null 2>&1; then
    fail "find_package(jwtgen 2.0) accepted version 1"
fi

# The same host through pkg-config.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
module=$(pkg-config --variable=module jwtgen)
[ -e "$module" ] || fail "pkg-config names the module $module, which does not exist"
# shellcheck disable=SC2046,SC2086
"$cxx" $cxxflags -std=c++17 $(pkg-config --cflags jwtgen) "$example" -o "$work/load_module_pc" -ldl
token=$("$work/load_module_pc" "$module")
check_hs256 "$token" demo-secret

# The installed C example, built against the installed headers alone. The
# host links its loader library itself: pkg-config --libs names nothing.
[ -z "$(pkg-config --libs jwtgen)" ] || fail "pkg-config --libs jwtgen is not empty"
# shellcheck disable=SC2046,SC2086
"${CC:-cc}" $cxxflags -std=c11 $(pkg-config --cflags jwtgen) \
    "$prefix/share/doc/jwtgen/examples/load_module.c" -o "$work/load_module_c" -ldl
token=$("$work/load_module_c" "$module")
check_hs256 "$token" demo-secret

# Moved as a whole, the installed tree still works.
mv "$prefix" "$work/moved"
token=$("$work/moved/bin/jwtgen" --alg HS256 --secret moved)
check_hs256 "$token" moved
export PKG_CONFIG_PATH="$work/moved/$libdir/pkgconfig"
[ -e "$(pkg-config --variable=module jwtgen)" ] || fail "pkg-config's module path does not follow a move"

echo "install_test: installed package builds and signs"
