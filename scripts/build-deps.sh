#!/usr/bin/env bash
# Builds Jansson and libjwt (with libb64, which Debian's libjwt encodes
# base64 with) from Debian 13's source packages, and OpenSSL where a target
# needs its own, into a prefix outside the clone, once per machine:
#
#   build-deps.sh linux-x86_64          static, position-independent
#   build-deps.sh linux-i386            Jansson, libb64 and libjwt, their
#                                       symbols hidden, against the system's
#                                       OpenSSL 3 headers (libssl-dev; for
#                                       i386, libssl-dev:i386 and -m32): the
#                                       module links them in and keeps the
#                                       system's shared libcrypto
#   build-deps.sh linux-x86_64-openssl  the same, and Debian 13's OpenSSL as
#                                       shared libraries with a run path into
#                                       the prefix, so nothing of the
#                                       system's is loaded
#   build-deps.sh mingw-i686            all four static, for the 32-bit
#                                       Windows DLL
#   build-deps.sh mingw-x86_64          the same for the 64-bit DLL
#
# The Linux targets also put a second copy of the three static libraries,
# built with their symbols visible, in lib/visible/: only the tests' twin of
# the module links those, so that a test can reach the library's own
# functions.
#
# The last line on stdout is the prefix (include/, lib/, lib/pkgconfig/,
# share/licenses/). It is reached through the stable link
# $JWTGEN_DEPS_CACHE/<target> (default cache: ~/.cache/jwtgen-deps), which
# points at a directory keyed by the source versions, the compiler and this
# script. A complete prefix is reused as it is, without asking the archive.
#
# Sources come through `apt-get source` with a temporary source list made
# from this machine's own apt sources (deb-src, Debian 13's suite names), so
# the system's apt configuration and state stay untouched; Debian's patches
# are applied as dpkg-source unpacks them.
#
# scripts/deps.lock names the exact Debian revision of each package and the
# SHA-256 of each of its files and of our patches: every build checks what it
# uses against it, cached files included, and stops at the first file that
# differs. When the archive no longer serves a locked revision, the build
# takes the newest one it does serve (and, failing that, the nearest
# upstream tarball), prints a WARNING block saying the build is not from the
# lock and how to update it (scripts/update-deps-lock.sh), and the prefix's
# manifest records it as UNLOCKED; JWTGEN_DEPS_LOCKED_ONLY=1 stops instead.
# Without Debian's archive, JWTGEN_DEPS_SOURCES=DIR names a directory holding
# the source packages (.dsc and the files it lists): the locked revision
# when it is there, else (outside the lock, loudly) the newest of the wanted
# release, or an upstream tarball (name-version.tar.*).
#
#   build-deps.sh --write-lock          writes scripts/deps.lock from what the
#                                       archive serves now (what
#                                       scripts/update-deps-lock.sh runs)
#
# Environment:
#   JWTGEN_DEPS_CACHE    cache directory (default ~/.cache/jwtgen-deps)
#   JWTGEN_DEPS_SOURCES  directory of source archives in place of apt-get
#   JWTGEN_DEPS_JOBS     parallel build jobs (default: cores, at most 6)
#   JWTGEN_DEPS_REFRESH  1: ask the archive for newer versions even when a
#                        complete prefix exists
#   JWTGEN_DEPS_LOCKED_ONLY  1: stop, rather than build outside the lock,
#                        when a locked revision cannot be had
set -euo pipefail

targets="linux-x86_64 | linux-i386 | linux-x86_64-openssl | mingw-i686 | mingw-x86_64"
usage() {
    echo "usage: $0 ${targets// /}" >&2
    exit 2
}

# What a target is, in one place: its compiler and archiver (a triple and
# CMake's processor name for a cross build) and the Debian packages that
# bring them, the flags of every object, the multiarch directory of the
# system libraries it builds against, what the prefix holds of OpenSSL, and
# OpenSSL's name for the platform:
#   none    nothing: the system's libcrypto (shared) and its headers serve
#   shared  Debian 13's, shared, with a run path into the prefix
#   static  Debian 13's, static, for a module that carries it inside
# A new target is one more entry here.
triple="" processor="" cc="" ar="" tool_packages="" arch_flags="" multiarch="" openssl="" openssl_platform=""
describe_target() {
    case "$1" in
        linux-x86_64) cc=${CC:-cc} ar=ar tool_packages="build-essential binutils" openssl=none ;;
        linux-x86_64-openssl)
            cc=${CC:-cc} ar=ar tool_packages="build-essential binutils"
            openssl=shared openssl_platform=linux-x86_64
            ;;
        linux-i386)
            processor=i686 cc=gcc ar=ar tool_packages="build-essential binutils" arch_flags=-m32
            multiarch=i386-linux-gnu openssl=none
            ;;
        mingw-i686)
            triple=i686-w64-mingw32 processor=x86 cc=$triple-gcc-posix ar=$triple-ar
            tool_packages="g++-mingw-w64-i686 binutils-mingw-w64-i686" openssl=static openssl_platform=mingw
            ;;
        mingw-x86_64)
            triple=x86_64-w64-mingw32 processor=AMD64 cc=$triple-gcc-posix ar=$triple-ar
            tool_packages="g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64" openssl=static openssl_platform=mingw64
            ;;
        *) return 1 ;;
    esac
}

[ $# -eq 1 ] || usage
write_lock=0
if [ "$1" = --write-lock ]; then
    write_lock=1
    # The index and the downloads need no compiler: any Linux target will do.
    set -- linux-x86_64
fi
target=$1
describe_target "$target" || usage

# The targets whose module is a Windows DLL: they build with the same
# flags as before the Linux targets came, and carry no visible copy.
windows_target() { [ -n "$triple" ]; }

script_path=$(readlink -f "$0")
# Fixes of our own, applied after Debian's: patches/<package>/*.patch.
own_patch_dir=$(dirname "$script_path")/patches
cache=${JWTGEN_DEPS_CACHE:-$HOME/.cache/jwtgen-deps}
jobs=${JWTGEN_DEPS_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}

# Wanted upstream versions: the first listed version whose upstream part
# starts with this is tried first.
# Debian's libjwt takes its base64 code from libb64.
declare -A wanted=([openssl]=3.5. [jansson]=2. [libb64]=1. [libjwt]=1.17.)
packages=(jansson libb64 libjwt)
[ "$openssl" = none ] || packages=(openssl "${packages[@]}")

log() { echo "build-deps: $*" >&2; }
die() {
    log "error: $*"
    exit 1
}

toolchain_id() {
    command -v "$cc" >/dev/null || die "compiler $cc not found (scripts/install-deps.sh installs it)"
    { "$cc" --version | head -n1; cmake --version | head -n1; installed_tools; } 2>&1
}

# --- The lock ---------------------------------------------------------------

lock_file=$(dirname "$script_path")/deps.lock
clone_root=$(dirname "$(dirname "$script_path")")
# The toolchain's Debian packages the lock records; a target checks those of
# its own processor and the common headers.
lock_tool_packages=(
    g++-mingw-w64-i686 g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    mingw-w64-common
)
target_tools() {
    windows_target || return 0
    local tag=${triple%%-*} t
    tag=${tag//_/-}
    for t in "${lock_tool_packages[@]}"; do
        [[ "$t" != *"-$tag"* && "$t" != mingw-w64-common ]] || echo "$t"
    done
}

# "<name> <version>" of each of the target's tools as installed.
installed_tools() {
    local t
    for t in $(target_tools); do
        echo "$t $(dpkg-query -W -f='${Version}' "$t" 2>/dev/null || echo none)"
    done
}

# The rest of the lock's records of a kind and a name:
#   source <package> <revision>   file <package> <sha256> <file>
#   patch <package> <sha256> <path from the clone's root>   tool <package> <version>
lock_records() {
    [ -f "$lock_file" ] || die "$lock_file is missing: bash scripts/update-deps-lock.sh writes it"
    awk -v kind="$1" -v name="$2" '$1 == kind && $2 == name {
        line = $3; for (i = 4; i <= NF; i++) line = line " " $i; print line }' "$lock_file"
}

locked_revision() { lock_records source "$1"; }

# The lock's records a target's prefix is made from: part of its cache key.
lock_entries() {
    local p t
    for p in "${packages[@]}"; do
        echo "$p $(locked_revision "$p")"
        lock_records file "$p"
        lock_records patch "$p"
    done
    for t in $(target_tools); do echo "$t $(lock_records tool "$t")"; done
}

locked_only() { [ "${JWTGEN_DEPS_LOCKED_ONLY:-0}" = 1 ]; }

update_hint="bash scripts/update-deps-lock.sh locks what the archive serves now (review and commit its diff)"

# What of a build is outside the lock, one line each; said loudly at the end.
unlocked_notes=()
declare -A lock_state

# A fetched source directory of the locked revision must hold exactly the
# locked files with the locked checksums; anything else stops the build,
# naming the file. Another revision is outside the lock: noted, not checked.
check_sources_against_lock() {
    local pkg=$1 dir=$2 locked revision f name sum want
    locked=$(locked_revision "$pkg")
    revision=$(dsc_version "$dir")
    if [ -z "$locked" ] || [ "$revision" != "$locked" ]; then
        lock_state[$pkg]=UNLOCKED
        unlocked_notes+=("$pkg ${revision:-from an upstream tarball ($(basename "$dir"))}, not the locked ${locked:-(none)}")
        return
    fi
    for f in "$dir"/*; do
        [ -f "$f" ] || continue
        name=$(basename "$f")
        want=$(lock_records file "$pkg" | awk -v n="$name" '$2 == n { print $1 }')
        [ -n "$want" ] || die "$f: $pkg $locked in $lock_file has no file $name"
        sum=$(sha256sum "$f" | cut -d' ' -f1)
        [ "$sum" = "$want" ] ||
            die "$f differs from $lock_file: SHA-256 $sum, locked $want ($update_hint, if the archive's file is the right one)"
    done
    while read -r want name; do
        [ -f "$dir/$name" ] || die "$name, locked in $lock_file for $pkg $locked, is missing from $dir"
    done < <(lock_records file "$pkg")
    lock_state[$pkg]=locked
}

# Our patches must be the locked ones, no more, no fewer.
check_own_patches_against_lock() {
    local pkg=$1 f rel sum want
    for f in "$own_patch_dir/$pkg"/*.patch; do
        [ -f "$f" ] || continue
        rel=${f#"$clone_root/"}
        want=$(lock_records patch "$pkg" | awk -v n="$rel" '$2 == n { print $1 }')
        [ -n "$want" ] || die "$rel is not in $lock_file ($update_hint)"
        sum=$(sha256sum "$f" | cut -d' ' -f1)
        [ "$sum" = "$want" ] || die "$rel differs from $lock_file: SHA-256 $sum, locked $want ($update_hint)"
    done
    while read -r want rel; do
        [ -f "$clone_root/$rel" ] || die "$rel, locked in $lock_file, is missing"
    done < <(lock_records patch "$pkg")
}

# Another compiler makes other bytes from the same sources: noted.
check_tools_against_lock() {
    local name have want
    while read -r name have; do
        want=$(lock_records tool "$name")
        [ "$have" = "$want" ] || unlocked_notes+=("the toolchain's $name is $have, not the locked ${want:-(none)}")
    done < <(installed_tools)
}

# The WARNING block: a build from other inputs than the lock's must not pass
# unnoticed in a long log. Reads notes, one a line.
warn_unlocked() {
    local note bar="build-deps: ######################################################################"
    {
        echo "$bar"
        echo "build-deps: WARNING: the $target dependencies are NOT built from $lock_file:"
        while IFS= read -r note; do echo "build-deps: WARNING:   $note"; done
        echo "build-deps: WARNING: their manifest (share/jwtgen-deps/manifest) and a release's SBOM"
        echo "build-deps: WARNING: name what was built. $update_hint."
        echo "$bar"
    } >&2
}

# A reused prefix says again what of it is outside the lock.
warn_if_prefix_unlocked() {
    local manifest=$1/share/jwtgen-deps/manifest
    grep -q ' UNLOCKED$' "$manifest" || return 0
    awk '/ UNLOCKED$/ { $NF = ""; print $0 "(outside the lock)" }' "$manifest" | warn_unlocked
}

recipe_id() {
    {
        sha256sum "$script_path" | cut -d' ' -f1
        cat "$own_patch_dir"/*/*.patch 2>/dev/null | sha256sum
        toolchain_id
        lock_entries
    } | sha256sum | cut -c1-16
}

# A prefix is complete when its manifest exists: it is written last.
complete_prefix() {
    [ -f "$1/share/jwtgen-deps/manifest" ]
}

reusable_link() {
    local link=$cache/$target
    [ -L "$link" ] && complete_prefix "$link" &&
        grep -qx "recipe $(recipe_id)" "$link/share/jwtgen-deps/manifest"
}

# What the build runs, each with the Debian package that brings it; stops
# with one list of what is missing, so a caller (CMake's configure among
# them) can say what to install.
require_tools() {
    local missing=() tool package
    local -a needs=(
        "dpkg-source dpkg-dev" "patch patch" "make make" "cmake cmake" "pkg-config pkg-config"
        "xz xz-utils" "gzip gzip" "tar tar" "flock util-linux" "perl perl" "$ar ${tool_packages#* }"
    )
    [ -n "${JWTGEN_DEPS_SOURCES:-}" ] || needs+=("apt-get apt")
    for tool in "${needs[@]}"; do
        package=${tool#* }
        command -v "${tool%% *}" >/dev/null 2>&1 || missing+=("$package")
    done
    command -v "$cc" >/dev/null 2>&1 || missing+=("${tool_packages%% *}")
    # shellcheck disable=SC2086 # the target's flags are words
    if [ "$openssl" = none ] && command -v "$cc" >/dev/null 2>&1 &&
        ! echo '#include <openssl/evp.h>' | "$cc" $arch_flags -x c -E - >/dev/null 2>&1; then
        missing+=("libssl-dev${multiarch:+:i386}")
    fi
    if [ "$target" = linux-i386 ] && ! echo 'int main(void){return 0;}' |
        "$cc" -m32 -x c - -o /dev/null >/dev/null 2>&1; then
        missing+=(gcc-multilib)
    fi
    [ ${#missing[@]} -eq 0 ] ||
        die "missing for $target: apt-get install ${missing[*]} (scripts/install-deps.sh installs them)"
}

# --- Fetching -------------------------------------------------------------

apt_dir=""
apt_opts=()

# Source entries for Debian 13 from this machine's own Debian entries, in
# whichever form its apt has them (scripts/debian-sources.sh reads both);
# the URIs stay exactly as the machine has them. On an older release its own
# suites stay listed too: when a Debian 13 package's own patches cannot be
# downloaded, an older revision's can be.
debian13_source_entries() {
    local entries=$(dirname "$script_path")/debian-sources.sh release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    {
        bash "$entries" --to trixie
        [ "$release" = trixie ] || bash "$entries"
    } | awk '$1 == "deb" || $1 == "deb-src" { $1 = "deb-src"; if (!seen[$0]++) print }'
}

make_source_list() {
    apt_dir=$cache/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
    rm -f "$apt_dir/parts/"*.sources "$apt_dir/parts/"*.list "$apt_dir/empty.list"
    debian13_source_entries >"$apt_dir/sources.list" ||
        die "this machine's apt sources could not be read; set JWTGEN_DEPS_SOURCES=DIR"
    [ -s "$apt_dir/sources.list" ] ||
        die "no Debian entries in this machine's apt sources (sources.list, sources.list.d/*.list or *.sources); set JWTGEN_DEPS_SOURCES=DIR"
    apt_opts=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "Dir::Cache::pkgcache="
        -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=root"
    )
    log "updating a private source index for Debian 13"
    apt-get "${apt_opts[@]}" -q update >&2 || die "apt-get update of the private source list failed"
}

# Listed versions of a source package, highest first.
listed_versions() {
    apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
        awk '/^Package: / { p = $2 } /^Version: / && p == "'"$1"'" { print $2 }' |
        sort -u | sort -r -V
}

# name-1.2.3.tar.xz or name_1.2.3.orig.tar.xz -> 1.2.3
tarball_version() {
    local v
    v=$(basename "$2")
    v=${v#"$1"[-_]}
    v=${v%%.tar.*}
    echo "${v%.orig}"
}

upstream_of() {
    local v=${1#*:}
    echo "${v%-*}"
}

# The version in a source directory's .dsc; empty when it has none.
dsc_version() {
    local dsc
    dsc=$(compgen -G "$1/*.dsc" | head -n1 || true)
    [ -z "$dsc" ] || sed -n 's/^Version: //p' "$dsc"
}

# Downloads one revision afresh into $cache/sources/<pkg>_<version>/, which
# it replaces only when the download is whole; the partial download stays in
# <dir>.part when it fails.
download_revision() {
    local pkg=$1 v=$2 dir=$cache/sources/${1}_${2}
    rm -rf "$dir.part"
    mkdir -p "$dir.part"
    (cd "$dir.part" && apt-get "${apt_opts[@]}" -q --download-only source "$pkg=$v" >&2) || return 1
    touch "$dir.part/.complete"
    rm -rf "$dir"
    mv "$dir.part" "$dir"
}

# Fetches the locked revision (reusing a complete download); outside the
# lock, the newest listed one of the wanted release. Prints the directory.
fetch_with_apt() {
    local pkg=$1 prefix=$2 locked versions v dir first="" partial=""
    locked=$(locked_revision "$pkg")
    mapfile -t versions < <(listed_versions "$pkg")
    [ ${#versions[@]} -gt 0 ] || die "the index lists no source package $pkg"
    local ordered=() rest=("${versions[@]}")
    [ -z "$locked" ] || ordered+=("$locked")
    if [ -n "$locked" ] && ! printf '%s\n' "${versions[@]}" | grep -qxF "$locked"; then
        log "WARNING: the archive no longer lists $pkg $locked, locked in $lock_file (it lists: ${versions[*]})"
    fi
    if locked_only; then
        [ -n "$locked" ] || die "$lock_file locks no $pkg ($update_hint)"
    else
        for v in "${versions[@]}"; do
            [ "$v" != "$locked" ] && [[ "$(upstream_of "$v")" == "$prefix"* ]] && ordered+=("$v")
        done
    fi
    [ ${#ordered[@]} -gt 0 ] || die "no listed version of $pkg is $prefix* (listed: ${versions[*]})"
    for v in "${ordered[@]}"; do
        [ -n "$first" ] || first=$v
        dir=$cache/sources/${pkg}_${v}
        if [ -f "$dir/.complete" ]; then
            echo "$dir"
            return
        fi
        if download_revision "$pkg" "$v"; then
            [ "$v" = "$first" ] || log "WARNING: $pkg $first cannot be downloaded; using $pkg $v, outside the lock"
            echo "$dir"
            return
        fi
        log "WARNING: $pkg $v cannot be downloaded"
        if locked_only; then
            die "$pkg $locked, locked in $lock_file, cannot be downloaded: $update_hint, or build outside the lock without JWTGEN_DEPS_LOCKED_ONLY=1"
        fi
        if [ -z "$partial" ] && compgen -G "$dir.part/${pkg}_*.orig.tar.*" >/dev/null; then
            partial=$dir.part
        fi
    done
    # No listed Debian version of the wanted release downloads. The nearest
    # is its upstream tarball, which the archive still served, with the
    # patches of the nearest older Debian revision whose patches download
    # (unpack applies those that still fit): use that, and say so.
    if [ -n "$partial" ]; then
        local tarball older=""
        tarball=$(compgen -G "$partial/${pkg}_*.orig.tar.*" | head -n1)
        dir=$cache/sources/${pkg}_$(tarball_version "$pkg" "$tarball")-upstream
        rm -rf "$dir"
        mkdir -p "$dir"
        mv "$tarball" "$dir/"
        for v in "${rest[@]}"; do
            dpkg --compare-versions "$v" lt "$first" || continue
            rm -rf "$dir.older"
            mkdir -p "$dir.older"
            (cd "$dir.older" && apt-get "${apt_opts[@]}" -q --download-only source "$pkg=$v" >&2) || true
            if compgen -G "$dir.older/*.debian.tar.*" >/dev/null; then
                older=$v
                mv "$dir.older/"*.debian.tar.* "$dir/"
                break
            fi
        done
        rm -rf "$dir.older" "$partial"
        touch "$dir/.complete"
        log "WARNING: no Debian source package of $pkg $prefix* could be downloaded;"
        if [ -n "$older" ]; then
            log "WARNING: using the upstream tarball $(basename "$tarball") with the patches of $pkg $older"
        else
            log "WARNING: using the upstream tarball $(basename "$tarball") WITHOUT Debian's patches"
        fi
        echo "$dir"
        return
    fi
    die "no version of $pkg $prefix* can be downloaded (tried: ${ordered[*]})"
}

# Picks from JWTGEN_DEPS_SOURCES; prints a directory holding what is used.
fetch_from_dir() {
    local pkg=$1 prefix=$2 src=$JWTGEN_DEPS_SOURCES f best="" bestv="" v locked
    locked=$(locked_revision "$pkg")
    if [ -n "$locked" ] && [ -f "$src/${pkg}_${locked#*:}.dsc" ]; then
        best=$src/${pkg}_${locked#*:}.dsc bestv=$locked
    elif locked_only; then
        die "$src has no ${pkg}_${locked#*:}.dsc, locked in $lock_file"
    fi
    for f in "$src/${pkg}_"*.dsc; do
        [ -z "$best" ] || break
        [ -f "$f" ] || continue
        v=$(sed -n 's/^Version: //p' "$f")
        [[ "$(upstream_of "$v")" == "$prefix"* ]] || continue
        if [ -z "$bestv" ] || dpkg --compare-versions "$v" gt "$bestv"; then best=$f; bestv=$v; fi
    done
    if [ -z "$best" ]; then
        for f in "$src/${pkg}-"*.tar.* "$src/${pkg}_"*.orig.tar.*; do
            [ -f "$f" ] || continue
            v=$(tarball_version "$pkg" "$f")
            [[ "$v" == "$prefix"* ]] || continue
            if [ -z "$bestv" ] || dpkg --compare-versions "$v" gt "$bestv"; then best=$f; bestv=$v; fi
        done
    fi
    [ -n "$best" ] || die "no $pkg $prefix* in $src"
    local dir=$cache/sources/local/${pkg}_$bestv
    rm -rf "$dir"
    mkdir -p "$dir"
    if [[ "$best" == *.dsc ]]; then
        cp "$best" "$dir/"
        local name
        for name in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$best"); do
            cp "$src/$name" "$dir/" || die "$name, listed in $(basename "$best"), is missing from $src"
        done
    else
        cp "$best" "$dir/"
        # As with the archive: the patches of the nearest older Debian
        # revision in the directory, applied where they still fit.
        local older="" olderv="" ov
        for f in "$src/${pkg}_"*.debian.tar.*; do
            [ -f "$f" ] || continue
            ov=$(basename "$f" | sed 's/\.debian\.tar\..*//')
            ov=${ov#"${pkg}_"}
            dpkg --compare-versions "$ov" lt "$bestv" || continue
            if [ -z "$olderv" ] || dpkg --compare-versions "$ov" gt "$olderv"; then older=$f; olderv=$ov; fi
        done
        if [ -n "$older" ]; then
            cp "$older" "$dir/"
            log "WARNING: $pkg from the upstream tarball $(basename "$best") with the patches of $pkg $olderv"
        else
            log "WARNING: $pkg from the upstream tarball $(basename "$best"), without Debian's patches"
        fi
    fi
    echo "$dir"
}

# Applies each patch of an older Debian revision whose hunks all still fit;
# says which it applied and which it left out.
apply_older_patches() {
    local debian=$1 src=$2 tmp=$3 patchname
    mkdir -p "$tmp"
    tar -xf "$debian" -C "$tmp"
    [ -f "$tmp/debian/patches/series" ] || return 0
    local failing
    while read -r patchname _; do
        [ -n "$patchname" ] && [[ "$patchname" != \#* ]] || continue
        # Hunks for the autotools files do not matter: this script builds
        # with the libraries' CMake. Every other hunk must fit.
        failing=$(patch -d "$src" -p1 -F3 -f --dry-run <"$tmp/debian/patches/$patchname" 2>&1 |
            awk '/^checking file / { f = $3 } /FAILED/ { print f }' |
            grep -vE '(^|/)(Makefile\.am|configure\.ac|[^/]*\.pc\.in)$' || true)
        if [ -z "$failing" ]; then
            patch -d "$src" -p1 -F3 -s -f --no-backup-if-mismatch -r - <"$tmp/debian/patches/$patchname" >/dev/null 2>&1 || true
            log "applied $patchname from $(basename "$debian") (autotools hunks aside)"
        else
            log "NOTE: left out $patchname from $(basename "$debian"): it no longer fits" \
                "$(echo "$failing" | sort -u | tr '\n' ' ')"
        fi
    done <"$tmp/debian/patches/series"
    cp "$tmp/debian/copyright" "$src/debian-copyright" 2>/dev/null || true
}

# Unpacks one fetched source into $2/<pkg>; prints "version source-kind".
unpack() {
    local dir=$1 into=$2 pkg=$3 dsc
    mkdir -p "$into"
    dsc=$(compgen -G "$dir/*.dsc" | head -n1 || true)
    if [ -n "$dsc" ]; then
        dpkg-source --no-check -x "$dsc" "$into/$pkg" >&2 || die "dpkg-source could not unpack $dsc"
        echo "$(sed -n 's/^Version: //p' "$dsc") debian"
    else
        local tarball kind=upstream
        tarball=$(compgen -G "$dir/*.tar.*" | grep -v '\.debian\.tar\.' | head -n1)
        mkdir -p "$into/$pkg"
        tar -xf "$tarball" -C "$into/$pkg" --strip-components=1
        local debian
        debian=$(compgen -G "$dir/*.debian.tar.*" | head -n1 || true)
        if [ -n "$debian" ]; then
            apply_older_patches "$debian" "$into/$pkg" "$into/$pkg-older-debian"
            kind="upstream+patches-of-$(basename "$debian" | sed 's/\.debian\.tar\..*//')"
        fi
        echo "$(tarball_version "$pkg" "$tarball") $kind"
    fi
}

# Applies our own patches of a package, in name order, after Debian's; a
# patch that does not fit stops the build. Prints their names.
apply_own_patches() {
    local pkg=$1 src=$2 patchfile
    for patchfile in "$own_patch_dir/$pkg"/*.patch; do
        [ -f "$patchfile" ] || continue
        patch -d "$src" -p1 -s -f --no-backup-if-mismatch <"$patchfile" >&2 ||
            die "$(basename "$patchfile") does not apply to $pkg"
        log "applied our $(basename "$patchfile") to $pkg"
        basename "$patchfile" .patch
    done
}

# --- Building -------------------------------------------------------------

build_openssl() {
    local src=$1 prefix=$2 stage=$3 hardening
    local common=(no-apps no-tests no-docs "--prefix=$prefix" --libdir=lib
        "-ffile-prefix-map=$src=openssl")
    # Configure passes options that begin with - to the compiler.
    read -ra hardening <<<"$(hardening_flags)"
    common+=("${hardening[@]}")
    (
        cd "$src"
        case "$openssl" in
            shared)
                ./Configure "$openssl_platform" shared "${common[@]}" \
                    "-Wl,-rpath,$prefix/lib" -Wl,--enable-new-dtags
                ;;
            static)
                # Debian's pic.patch rewrites the 32-bit x86 assembly for
                # ELF's global offset table only; COFF cannot hold those
                # relocations. Debian builds no Windows target: take back
                # that one patch here and keep all the others. The 64-bit
                # target builds none of that assembly, so it keeps it.
                if [ "$processor" = x86 ] && [ -f debian/patches/pic.patch ]; then
                    patch -R -p1 -s <debian/patches/pic.patch
                fi
                # OSSL_WINCTX: the built-in directories come from this
                # context's registry keys, never from paths of this machine.
                # Certificate Transparency (unused here) keeps its log list
                # path outside those: no-ct leaves it out with it.
                CC=gcc-posix CXX=g++-posix ./Configure "$openssl_platform" no-shared \
                    "--cross-compile-prefix=$triple-" \
                    no-engine no-legacy no-module no-ct -DOSSL_WINCTX=jwtgen "${common[@]}"
                ;;
        esac
        make -j"$jobs" build_sw
        make install_sw DESTDIR="$stage"
        mkdir -p "$stage$prefix/share/licenses/openssl"
        cp LICENSE.txt "$stage$prefix/share/licenses/openssl/"
        [ ! -f debian/copyright ] || cp debian/copyright "$stage$prefix/share/licenses/openssl/"
    ) >&2
}

# Writes a toolchain file for the libraries' own CMake builds.
write_cmake_toolchain() {
    local file=$1 prefix=$2 stage=$3
    if windows_target; then
        cat >"$file" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR $processor)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH "$stage$prefix" /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
        return
    fi
    local rpath=$prefix/lib/visible
    [ "$openssl" != shared ] || rpath="$rpath;$prefix/lib"
    {
        echo "set(CMAKE_C_COMPILER $cc)"
        echo "set(CMAKE_PREFIX_PATH \"$stage$prefix\")"
        # The visible copies find each other, and the prefix's libcrypto.
        echo "set(CMAKE_INSTALL_RPATH \"$rpath\")"
        echo "set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)"
        # -m32 against the :i386 packages multiarch installs beside the
        # amd64 ones (OpenSSL's libcrypto and its configuration header).
        if [ -n "$multiarch" ]; then
            echo "set(CMAKE_SYSTEM_NAME Linux)"
            echo "set(CMAKE_SYSTEM_PROCESSOR $processor)"
            echo "set(CMAKE_LIBRARY_ARCHITECTURE $multiarch)"
            echo "set(CMAKE_EXE_LINKER_FLAGS_INIT $arch_flags)"
        fi
    } >"$file"
}

# Every object of the libraries is hardened as our own code is
# (cmake/Hardening.cmake), in the terms of Debian's dpkg-buildflags:
#   Linux  the stack protector (strong), _FORTIFY_SOURCE=2 (the libraries
#          build optimised), stack clash protection and -fcf-protection
#   MinGW  the stack protector (strong) and _FORTIFY_SOURCE=2, like ours:
#          __stack_chk_fail and the fortified calls (__memcpy_chk and the
#          rest, which mingw-w64's headers call) come from GCC's libssp,
#          which the final link takes (-fstack-protector-strong at the
#          link, cmake/Dependencies.cmake). Windows probes every page of
#          a frame larger than a page already (___chkstk_ms), and GCC 12
#          stops with an internal error on the x64 target's SEH unwind
#          data when asked for stack clash protection: not used there.
hardening_flags() {
    if windows_target; then
        echo "-fstack-protector-strong -D_FORTIFY_SOURCE=2"
    else
        echo "-fstack-protector-strong -D_FORTIFY_SOURCE=2 -fstack-clash-protection -fcf-protection=full"
    fi
}

# The kinds of library build:
#   static   a Windows target's
#   hidden   a Linux target's: static, position-independent (they go into
#            a shared module), their symbols hidden, so a module that links
#            them exports none of them and binds its calls to them inside
#            itself
#   visible  the tests' copies (lib/visible/): shared, symbols visible
library_cflags() {
    local src=$1 include=$2 kind=$3 flags
    flags="-ffile-prefix-map=$src=$(basename "$src") $(hardening_flags) -I$include"
    case "$kind" in
        hidden) flags="$flags -fPIC${arch_flags:+ $arch_flags} -fvisibility=hidden" ;;
        visible) flags="$flags -fPIC${arch_flags:+ $arch_flags}" ;;
    esac
    echo "$flags"
}

# cmake_build SRC BUILD TOOLCHAIN INCLUDE INSTALL_ROOT PREFIX KIND ARGS...
cmake_build() {
    local src=$1 build=$2 toolchain=$3 include=$4 root=$5 prefix=$6 kind=$7 shared=OFF
    shift 7
    [ "$kind" != visible ] || shared=ON
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS="$(library_cflags "$src" "$include" "$kind")" \
        -DBUILD_SHARED_LIBS=$shared "$@" >&2
    cmake --build "$build" --parallel "$jobs" >&2
    DESTDIR=$root cmake --install "$build" >&2
}

# build_jansson SRC PREFIX STAGE TOOLCHAIN WORK ROOT KIND: installs under
# ROOT (the stage, or the visible copies' own root), its licence too.
build_jansson() {
    local src=$1 prefix=$2 stage=$3 toolchain=$4 work=$5 root=$6 kind=$7 shared=OFF
    [ "$kind" != visible ] || shared=ON
    cmake_build "$src" "$work/build-jansson-$kind" "$toolchain" "$stage$prefix/include" \
        "$root" "$prefix" "$kind" \
        -DJANSSON_BUILD_SHARED_LIBS=$shared -DJANSSON_EXAMPLES=OFF \
        -DJANSSON_BUILD_DOCS=OFF -DJANSSON_WITHOUT_TESTS=ON
    mkdir -p "$root$prefix/share/licenses/jansson"
    cp "$src/LICENSE" "$root$prefix/share/licenses/jansson/"
    [ ! -f "$src/debian/copyright" ] || cp "$src/debian/copyright" "$root$prefix/share/licenses/jansson/"
}

# libb64 has no build system worth the name: two C files. A static library
# in every kind: the visible libjwt carries it inside.
build_libb64() {
    local src=$1 prefix=$2 stage=$3 kind=$4 visibility=""
    [ "$kind" != hidden ] || visibility=-fvisibility=hidden
    (
        cd "$src"
        local f
        for f in cencode cdecode; do
            # shellcheck disable=SC2086 # the target's flags are words
            "$cc" -O2 -fPIC $arch_flags $visibility $(hardening_flags) "-ffile-prefix-map=$src=libb64" -Iinclude \
                -c "src/$f.c" -o "src/$f.o"
        done
        "$ar" rcs libb64.a src/cencode.o src/cdecode.o
        mkdir -p "$stage$prefix/include/b64" "$stage$prefix/lib" "$stage$prefix/share/licenses/libb64"
        cp include/b64/cencode.h include/b64/cdecode.h "$stage$prefix/include/b64/"
        cp libb64.a "$stage$prefix/lib/"
        cp LICENSE "$stage$prefix/share/licenses/libb64/"
    ) >&2
}

build_libjwt() {
    local src=$1 prefix=$2 stage=$3 toolchain=$4 work=$5 version=$6 root=$7 kind=$8
    local b64="" openssl_args=() pic_args=() libdirs="-L$stage$prefix/lib"
    [ "$kind" != hidden ] || pic_args=(-DENABLE_PIC=ON)
    # The visible libjwt links the visible (shared) Jansson, not the staged
    # static one; libb64 comes from the stage either way.
    [ "$kind" != visible ] || libdirs="-L$root$prefix/lib $libdirs"
    # Debian's libjwt encodes base64 with libb64: a shared libjwt carries it
    # inside, a static one names it for the final link.
    if grep -q 'b64/cencode.h' "$src/libjwt/jwt.c"; then b64=-lb64; fi
    case "$openssl" in
        static) openssl_args=(-DOPENSSL_ROOT_DIR="$stage$prefix" -DOPENSSL_USE_STATIC_LIBS=TRUE) ;;
        shared) openssl_args=(-DOPENSSL_ROOT_DIR="$stage$prefix" -DOPENSSL_USE_STATIC_LIBS=FALSE) ;;
    esac
    # CMake's search would take the build machine's own libcrypto first.
    if [ "$openssl" = none ] && [ -n "$multiarch" ]; then
        openssl_args=(-DOPENSSL_CRYPTO_LIBRARY="/usr/lib/$multiarch/libcrypto.so"
            -DOPENSSL_SSL_LIBRARY="/usr/lib/$multiarch/libssl.so")
    fi
    # libjwt's CMake finds Jansson by pkg-config and links it by name.
    (
    export PKG_CONFIG_LIBDIR=$stage$prefix/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$stage
    [ "$kind" != visible ] || PKG_CONFIG_LIBDIR=$root$prefix/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root
    cmake_build "$src" "$work/build-libjwt-$kind" "$toolchain" "$stage$prefix/include" \
        "$root" "$prefix" "$kind" \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF -DUSE_INSTALLED_JANSSON=ON \
        "${openssl_args[@]}" "${pic_args[@]}" \
        -DCMAKE_EXE_LINKER_FLAGS="$libdirs" -DCMAKE_SHARED_LINKER_FLAGS="$libdirs" \
        -DCMAKE_C_STANDARD_LIBRARIES="$b64"
    )
    [ "$kind" != visible ] || return 0
    # Its CMake installs no pkg-config file; the build reads libjwt's
    # release from this one.
    local private="Libs.private: $b64"
    ! windows_target || private="Libs.private: $b64 -lws2_32 -lcrypt32"
    cat >"$stage$prefix/lib/pkgconfig/libjwt.pc" <<PC
prefix=$prefix
exec_prefix=\${prefix}
libdir=\${exec_prefix}/lib
includedir=\${prefix}/include

Name: libjwt
Description: JWT C Library
Version: $version
Requires.private: jansson libcrypto
Libs: -L\${libdir} -ljwt
$private
Cflags: -I\${includedir}
PC
    mkdir -p "$stage$prefix/share/licenses/libjwt"
    cp "$src/LICENSE" "$stage$prefix/share/licenses/libjwt/"
    [ ! -f "$src/debian/copyright" ] || cp "$src/debian/copyright" "$stage$prefix/share/licenses/libjwt/"
    [ ! -f "$src/debian-copyright" ] || cp "$src/debian-copyright" "$stage$prefix/share/licenses/libjwt/copyright"
}

# lib/visible/: Jansson and libjwt once more, shared and with their symbols
# visible, for the tests' twin of the module alone (see the top of this
# file); their run path finds each other there.
build_visible_copies() {
    local prefix=$1 stage=$2 toolchain=$3 work=$4 version=$5 root=$4/visible-root
    build_jansson "$work/src/jansson" "$prefix" "$stage" "$toolchain" "$work" "$root" visible
    build_libjwt "$work/src/libjwt" "$prefix" "$stage" "$toolchain" "$work" "$version" "$root" visible
    mkdir -p "$stage$prefix/lib/visible"
    cp -a "$root$prefix/lib/"libjansson.so* "$root$prefix/lib/"libjwt.so* "$stage$prefix/lib/visible/"
}

# --- The sources manifest ---------------------------------------------------

# The Debian source package and version a fetched file belongs to: the .dsc
# beside it, a Debian tarball's own name, or (for an upstream tarball taken
# alone) the listed version whose checksums name the file. "-" when unknown.
origin_of_source_file() {
    local file=$1 pkg=$2 sum=$3 dsc name
    dsc=$(compgen -G "$(dirname "$file")/*.dsc" | head -n1 || true)
    name=$(basename "$file")
    if [ -n "$dsc" ]; then
        printf '%s\t%s' "$(sed -n 's/^Source: //p' "$dsc")" "$(sed -n 's/^Version: //p' "$dsc")"
    elif [[ "$name" == *.debian.tar.* ]]; then
        name=${name%%.debian.tar.*}
        printf '%s\t%s' "${name%%_*}" "${name#*_}"
    elif [ ${#apt_opts[@]} -gt 0 ]; then
        apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | awk -v sum="$sum" -v pkg="$pkg" '
            /^Package: / { p = $2 } /^Version: / { v = $2 }
            $1 == sum && p == pkg && !found { found = 1; printf "%s\t%s", p, v }
            END { if (!found) printf "-\t-" }'
    else
        printf -- '-\t-'
    fi
}

# share/jwtgen-deps/sources: what the prefix was built from, for a release's
# bill of materials. Tab-separated records:
#   package  <pkg> <version> <kind>
#   source   <pkg> <sha256> <sha1> <debian source package> <its version> <file>
#   patch    <pkg> <sha256> <sha1> <file>   (the project's own: own_patches)
declare -A own_patches
write_sources_manifest() {
    local p f sum
    for p in "${packages[@]}"; do
        printf 'package\t%s\t%s\t%s\n' "$p" "${version[$p]}" "${kind[$p]}"
        for f in "${fetched[$p]}"/*; do
            [ -f "$f" ] || continue
            sum=$(sha256sum "$f" | cut -d' ' -f1)
            printf 'source\t%s\t%s\t%s\t%s\t%s\n' "$p" "$sum" "$(sha1sum "$f" | cut -d' ' -f1)" \
                "$(origin_of_source_file "$f" "$p" "$sum")" "$(basename "$f")"
        done
        for f in ${own_patches[$p]:-}; do
            printf 'patch\t%s\t%s\t%s\t%s\n' "$p" "$(sha256sum "$f" | cut -d' ' -f1)" \
                "$(sha1sum "$f" | cut -d' ' -f1)" "$(basename "$f")"
        done
    done
}

# --- Main -----------------------------------------------------------------

# Writes the lock from the newest listed revision of each package's wanted
# release, downloaded afresh, our patches and this machine's toolchain.
write_lock_file() {
    local p v dir f t out=$lock_file.new
    {
        echo "# The inputs scripts/build-deps.sh builds from, checked by every build:"
        echo "#   source <package> <Debian revision>"
        echo "#   file   <package> <SHA-256> <file of that Debian source package>"
        echo "#   patch  <package> <SHA-256> <our patch, applied after Debian's>"
        echo "#   tool   <Debian package of the MinGW toolchain> <version>"
        echo "# Written by scripts/update-deps-lock.sh from what the archive serves."
        for p in openssl jansson libb64 libjwt; do
            v=$(listed_versions "$p" | while read -r v; do
                [[ "$(upstream_of "$v")" != "${wanted[$p]}"* ]] || { echo "$v"; break; }
            done)
            [ -n "$v" ] || die "the archive lists no $p ${wanted[$p]}*"
            download_revision "$p" "$v" || die "$p $v is listed but cannot be downloaded"
            dir=$cache/sources/${p}_$v
            echo
            echo "source $p $v"
            for f in "$dir"/*; do echo "file $p $(sha256sum "$f" | cut -d' ' -f1) $(basename "$f")"; done
            for f in "$own_patch_dir/$p"/*.patch; do
                [ ! -f "$f" ] || echo "patch $p $(sha256sum "$f" | cut -d' ' -f1) ${f#"$clone_root/"}"
            done
            log "locked $p $v"
        done
        echo
        for t in "${lock_tool_packages[@]}"; do
            v=$(dpkg-query -W -f='${Version}' "$t" 2>/dev/null) || { log "NOTE: $t is not installed: not locked"; continue; }
            echo "tool $t $v"
        done
    } >"$out"
    mv "$out" "$lock_file"
    log "wrote $lock_file"
}

mkdir -p "$cache"
if [ "$write_lock" = 1 ]; then
    exec 8>"$cache/.lock-sources"
    flock 8
    make_source_list
    write_lock_file
    exit 0
fi

reuse_link() {
    [ "${JWTGEN_DEPS_REFRESH:-0}" != 1 ] && reusable_link || return 0
    warn_if_prefix_unlocked "$cache/$target"
    readlink -f "$cache/$target"
    exit 0
}
reuse_link
exec 9>"$cache/.lock-$target"
flock 9
# Another run may have finished it while this one waited.
reuse_link
require_tools
# apt's private index and the source downloads are shared by all targets.
exec 8>"$cache/.lock-sources"
flock 8

declare -A fetched
if [ -n "${JWTGEN_DEPS_SOURCES:-}" ]; then
    for p in "${packages[@]}"; do fetched[$p]=$(fetch_from_dir "$p" "${wanted[$p]}"); done
else
    command -v apt-get >/dev/null || die "no apt-get here; set JWTGEN_DEPS_SOURCES=DIR"
    make_source_list
    for p in "${packages[@]}"; do fetched[$p]=$(fetch_with_apt "$p" "${wanted[$p]}"); done
fi
flock -u 8
for p in "${packages[@]}"; do
    check_sources_against_lock "$p" "${fetched[$p]}"
    check_own_patches_against_lock "$p"
done
check_tools_against_lock
if [ ${#unlocked_notes[@]} -gt 0 ]; then
    locked_only && die "not from the lock: ${unlocked_notes[*]}"
    printf '%s\n' "${unlocked_notes[@]}" | warn_unlocked
fi

key=$({
    echo "$target"
    for p in "${packages[@]}"; do basename "${fetched[$p]}"; done
    recipe_id
} | sha256sum | cut -c1-12)
prefix=$cache/$target-$key

if ! complete_prefix "$prefix"; then
    work=$(mktemp -d "$cache/.work-$target.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    stage=$work/stage
    declare -A version kind
    for p in "${packages[@]}"; do
        read -r version[$p] kind[$p] < <(unpack "${fetched[$p]}" "$work/src" "$p")
        ours=$(apply_own_patches "$p" "$work/src/$p" | tr '\n' '+')
        [ -z "$ours" ] || kind[$p]="${kind[$p]}+${ours%+}"
        for name in $(tr '+' ' ' <<<"$ours"); do
            own_patches[$p]="${own_patches[$p]:-} $own_patch_dir/$p/$name.patch"
        done
        log "$p ${version[$p]} (${kind[$p]} source)"
    done
    toolchain=$work/toolchain.cmake
    write_cmake_toolchain "$toolchain" "$prefix" "$stage"
    build_kind=hidden
    ! windows_target || build_kind=static
    libjwt_release=$(upstream_of "${version[libjwt]}")
    declare -A seconds
    if [ "$openssl" != none ]; then
        start=$SECONDS
        build_openssl "$work/src/openssl" "$prefix" "$stage"
        seconds[openssl]=$((SECONDS - start))
    fi
    start=$SECONDS
    build_jansson "$work/src/jansson" "$prefix" "$stage" "$toolchain" "$work" "$stage" "$build_kind"
    seconds[jansson]=$((SECONDS - start))
    start=$SECONDS
    build_libb64 "$work/src/libb64" "$prefix" "$stage" "$build_kind"
    seconds[libb64]=$((SECONDS - start))
    start=$SECONDS
    build_libjwt "$work/src/libjwt" "$prefix" "$stage" "$toolchain" "$work" "$libjwt_release" "$stage" "$build_kind"
    seconds[libjwt]=$((SECONDS - start))
    if ! windows_target; then
        start=$SECONDS
        build_visible_copies "$prefix" "$stage" "$toolchain" "$work" "$libjwt_release"
        log "the visible copies took $((SECONDS - start))s"
    fi
    mkdir -p "$stage$prefix/share/jwtgen-deps"
    write_sources_manifest >"$stage$prefix/share/jwtgen-deps/sources"
    {
        echo "target $target"
        for p in "${packages[@]}"; do echo "$p ${version[$p]} ${kind[$p]} ${seconds[$p]}s ${lock_state[$p]}"; done
        while read -r name have; do
            state=locked
            [ "$have" = "$(lock_records tool "$name")" ] || state=UNLOCKED
            echo "tool $name $have $state"
        done < <(installed_tools)
        echo "jobs $jobs"
        echo "recipe $(recipe_id)"
    } >"$stage$prefix/share/jwtgen-deps/manifest"
    rm -rf "$prefix"
    mv "$stage$prefix" "$prefix"
    log "built $prefix: $(tr '\n' ';' <"$prefix/share/jwtgen-deps/manifest")"
fi
# Said last again, where a reader of the log looks.
[ ${#unlocked_notes[@]} -eq 0 ] || printf '%s\n' "${unlocked_notes[@]}" | warn_unlocked

# Replace the stable link in one rename, so a reader sees the old or the new.
ln -sfn "$(basename "$prefix")" "$cache/.link-$target.$$"
mv -T "$cache/.link-$target.$$" "$cache/$target"
echo "$prefix"
