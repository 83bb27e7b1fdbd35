#!/usr/bin/env bash
# Builds OpenSSL, Jansson and libjwt from Debian 13's source packages into a
# prefix outside the clone, once per machine:
#
#   build-deps.sh linux-x86_64   shared libraries with a run path into the
#                                prefix, so nothing of the system's is loaded
#   build-deps.sh mingw-i686     static libraries for the 32-bit Windows DLL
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
# are applied as dpkg-source unpacks them. When a version the index lists
# cannot be downloaded, the next lower listed one is used, and the script
# says which. Without Debian's archive, JWTGEN_DEPS_SOURCES=DIR names a
# directory holding the source packages (.dsc and the files it lists) or
# upstream tarballs (name-version.tar.*).
#
# Environment:
#   JWTGEN_DEPS_CACHE    cache directory (default ~/.cache/jwtgen-deps)
#   JWTGEN_DEPS_SOURCES  directory of source archives in place of apt-get
#   JWTGEN_DEPS_JOBS     parallel build jobs (default: cores, at most 6)
#   JWTGEN_DEPS_REFRESH  1: ask the archive for newer versions even when a
#                        complete prefix exists
set -euo pipefail

usage() {
    echo "usage: $0 linux-x86_64|mingw-i686" >&2
    exit 2
}

[ $# -eq 1 ] || usage
target=$1
case "$target" in
    linux-x86_64 | mingw-i686) ;;
    *) usage ;;
esac

script_path=$(readlink -f "$0")
# Fixes of our own, applied after Debian's: patches/<package>/*.patch.
own_patch_dir=$(dirname "$script_path")/patches
cache=${JWTGEN_DEPS_CACHE:-$HOME/.cache/jwtgen-deps}
jobs=${JWTGEN_DEPS_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}
mingw_triple=i686-w64-mingw32

# Wanted upstream versions: the first listed version whose upstream part
# starts with this is tried first.
# Debian's libjwt takes its base64 code from libb64.
declare -A wanted=([openssl]=3.5. [jansson]=2. [libb64]=1. [libjwt]=1.17.)
packages=(openssl jansson libb64 libjwt)

log() { echo "build-deps: $*" >&2; }
die() {
    log "error: $*"
    exit 1
}

compiler_of_target() {
    case "$target" in
        linux-x86_64) echo "${CC:-cc}" ;;
        mingw-i686) echo "$mingw_triple-gcc-posix" ;;
    esac
}

toolchain_id() {
    local cc
    cc=$(compiler_of_target)
    command -v "$cc" >/dev/null || die "compiler $cc not found (scripts/install-deps.sh installs it)"
    { "$cc" --version | head -n1; cmake --version | head -n1; } 2>&1
}

recipe_id() {
    { sha256sum "$script_path" | cut -d' ' -f1; cat "$own_patch_dir"/*/*.patch 2>/dev/null | sha256sum; toolchain_id; } |
        sha256sum | cut -c1-16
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

# Downloads into $cache/sources/<pkg>_<version>/; prints that directory.
fetch_with_apt() {
    local pkg=$1 prefix=$2 versions v dir first="" partial=""
    mapfile -t versions < <(listed_versions "$pkg")
    [ ${#versions[@]} -gt 0 ] || die "the index lists no source package $pkg"
    local ordered=() rest=()
    for v in "${versions[@]}"; do
        if [[ "$(upstream_of "$v")" == "$prefix"* ]]; then ordered+=("$v"); else rest+=("$v"); fi
    done
    [ ${#ordered[@]} -gt 0 ] || die "no listed version of $pkg is $prefix* (listed: ${versions[*]})"
    for v in "${ordered[@]}"; do
        [ -n "$first" ] || first=$v
        dir=$cache/sources/${pkg}_${v}
        if [ -f "$dir/.complete" ]; then
            echo "$dir"
            return
        fi
        rm -rf "$dir.part"
        mkdir -p "$dir.part"
        if (cd "$dir.part" && apt-get "${apt_opts[@]}" -q --download-only source "$pkg=$v" >&2); then
            touch "$dir.part/.complete"
            rm -rf "$dir"
            mv "$dir.part" "$dir"
            [ "$v" = "$first" ] || log "NOTE: $pkg $first cannot be downloaded; using $pkg $v"
            echo "$dir"
            return
        fi
        log "NOTE: $pkg $v is listed but cannot be downloaded"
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
    local pkg=$1 prefix=$2 src=$JWTGEN_DEPS_SOURCES f best="" bestv="" v
    for f in "$src/${pkg}_"*.dsc; do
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
    local src=$1 prefix=$2 stage=$3
    local common=(no-apps no-tests no-docs "--prefix=$prefix" --libdir=lib
        "-ffile-prefix-map=$src=openssl")
    (
        cd "$src"
        case "$target" in
            linux-x86_64)
                ./Configure linux-x86_64 shared "${common[@]}" \
                    "-Wl,-rpath,$prefix/lib" -Wl,--enable-new-dtags
                ;;
            mingw-i686)
                # Debian's pic.patch rewrites the 32-bit x86 assembly for
                # ELF's global offset table only; COFF cannot hold those
                # relocations. Debian builds no Windows target: take back
                # that one patch here and keep all the others.
                if [ -f debian/patches/pic.patch ]; then
                    patch -R -p1 -s <debian/patches/pic.patch
                fi
                # OSSL_WINCTX: the built-in directories come from this
                # context's registry keys, never from paths of this machine.
                # Certificate Transparency (unused here) keeps its log list
                # path outside those: no-ct leaves it out with it.
                CC=gcc-posix CXX=g++-posix ./Configure mingw no-shared \
                    "--cross-compile-prefix=$mingw_triple-" \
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
    case "$target" in
        linux-x86_64)
            cat >"$file" <<EOF
set(CMAKE_PREFIX_PATH "$stage$prefix")
set(CMAKE_INSTALL_RPATH "$prefix/lib")
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--enable-new-dtags")
EOF
            ;;
        mingw-i686)
            cat >"$file" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER $mingw_triple-gcc-posix)
set(CMAKE_CXX_COMPILER $mingw_triple-g++-posix)
set(CMAKE_RC_COMPILER $mingw_triple-windres)
set(CMAKE_FIND_ROOT_PATH "$stage$prefix" /usr/$mingw_triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
            ;;
    esac
}

cmake_build() {
    local src=$1 build=$2 toolchain=$3 stage=$4 prefix=$5
    shift 5
    local shared=OFF
    [ "$target" = mingw-i686 ] || shared=ON
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS="-ffile-prefix-map=$src=$(basename "$src") -I$stage$prefix/include" \
        -DBUILD_SHARED_LIBS=$shared "$@" >&2
    cmake --build "$build" --parallel "$jobs" >&2
    DESTDIR=$stage cmake --install "$build" >&2
}

build_jansson() {
    local src=$1 prefix=$2 stage=$3 toolchain=$4 work=$5
    local shared=OFF
    [ "$target" = mingw-i686 ] || shared=ON
    cmake_build "$src" "$work/build-jansson" "$toolchain" "$stage" "$prefix" \
        -DJANSSON_BUILD_SHARED_LIBS=$shared -DJANSSON_EXAMPLES=OFF \
        -DJANSSON_BUILD_DOCS=OFF -DJANSSON_WITHOUT_TESTS=ON
    mkdir -p "$stage$prefix/share/licenses/jansson"
    cp "$src/LICENSE" "$stage$prefix/share/licenses/jansson/"
    [ ! -f "$src/debian/copyright" ] || cp "$src/debian/copyright" "$stage$prefix/share/licenses/jansson/"
}

# libb64 has no build system worth the name: two C files.
build_libb64() {
    local src=$1 prefix=$2 stage=$3 cc ar
    case "$target" in
        linux-x86_64) cc=${CC:-cc} ar=ar ;;
        mingw-i686) cc=$mingw_triple-gcc-posix ar=$mingw_triple-ar ;;
    esac
    (
        cd "$src"
        local f
        for f in cencode cdecode; do
            "$cc" -O2 -fPIC "-ffile-prefix-map=$src=libb64" -Iinclude -c "src/$f.c" -o "src/$f.o"
        done
        "$ar" rcs libb64.a src/cencode.o src/cdecode.o
        mkdir -p "$stage$prefix/include/b64" "$stage$prefix/lib" "$stage$prefix/share/licenses/libb64"
        cp include/b64/cencode.h include/b64/cdecode.h "$stage$prefix/include/b64/"
        cp libb64.a "$stage$prefix/lib/"
        cp LICENSE "$stage$prefix/share/licenses/libb64/"
    ) >&2
}

build_libjwt() {
    local src=$1 prefix=$2 stage=$3 toolchain=$4 work=$5 version=$6 b64=""
    # Debian's libjwt encodes base64 with libb64: a shared libjwt carries it
    # inside, a static one names it for the final link.
    if grep -q 'b64/cencode.h' "$src/libjwt/jwt.c"; then b64=-lb64; fi
    # libjwt's CMake finds Jansson by pkg-config and links it by name.
    (
    export PKG_CONFIG_LIBDIR=$stage$prefix/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$stage
    cmake_build "$src" "$work/build-libjwt" "$toolchain" "$stage" "$prefix" \
        -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF -DUSE_INSTALLED_JANSSON=ON \
        -DOPENSSL_ROOT_DIR="$stage$prefix" -DOPENSSL_USE_STATIC_LIBS=$([ "$target" = mingw-i686 ] && echo TRUE || echo FALSE) \
        -DCMAKE_EXE_LINKER_FLAGS="-L$stage$prefix/lib" -DCMAKE_SHARED_LINKER_FLAGS="-L$stage$prefix/lib" \
        -DCMAKE_C_STANDARD_LIBRARIES="$b64"
    )
    # Its CMake installs no pkg-config file; the module finds libjwt by one.
    local private=""
    [ "$target" != mingw-i686 ] || private="Libs.private: $b64 -lws2_32 -lcrypt32"
    cat >"$stage$prefix/lib/pkgconfig/libjwt.pc" <<EOF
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
EOF
    mkdir -p "$stage$prefix/share/licenses/libjwt"
    cp "$src/LICENSE" "$stage$prefix/share/licenses/libjwt/"
    [ ! -f "$src/debian/copyright" ] || cp "$src/debian/copyright" "$stage$prefix/share/licenses/libjwt/"
    [ ! -f "$src/debian-copyright" ] || cp "$src/debian-copyright" "$stage$prefix/share/licenses/libjwt/copyright"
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

mkdir -p "$cache"
if [ "${JWTGEN_DEPS_REFRESH:-0}" != 1 ] && reusable_link; then
    readlink -f "$cache/$target"
    exit 0
fi

exec 9>"$cache/.lock-$target"
flock 9
# Another run may have finished it while this one waited.
if [ "${JWTGEN_DEPS_REFRESH:-0}" != 1 ] && reusable_link; then
    readlink -f "$cache/$target"
    exit 0
fi
# apt's private index and the source downloads are shared by both targets.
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
    declare -A seconds
    start=$SECONDS
    build_openssl "$work/src/openssl" "$prefix" "$stage"
    seconds[openssl]=$((SECONDS - start))
    start=$SECONDS
    build_jansson "$work/src/jansson" "$prefix" "$stage" "$toolchain" "$work"
    seconds[jansson]=$((SECONDS - start))
    start=$SECONDS
    build_libb64 "$work/src/libb64" "$prefix" "$stage"
    seconds[libb64]=$((SECONDS - start))
    start=$SECONDS
    build_libjwt "$work/src/libjwt" "$prefix" "$stage" "$toolchain" "$work" "$(upstream_of "${version[libjwt]}")"
    seconds[libjwt]=$((SECONDS - start))
    mkdir -p "$stage$prefix/share/jwtgen-deps"
    write_sources_manifest >"$stage$prefix/share/jwtgen-deps/sources"
    {
        echo "target $target"
        for p in "${packages[@]}"; do echo "$p ${version[$p]} ${kind[$p]} ${seconds[$p]}s"; done
        echo "jobs $jobs"
        echo "recipe $(recipe_id)"
    } >"$stage$prefix/share/jwtgen-deps/manifest"
    rm -rf "$prefix"
    mv "$stage$prefix" "$prefix"
    log "built $prefix: $(tr '\n' ';' <"$prefix/share/jwtgen-deps/manifest")"
fi

# Replace the stable link in one rename, so a reader sees the old or the new.
ln -sfn "$(basename "$prefix")" "$cache/.link-$target.$$"
mv -T "$cache/.link-$target.$$" "$cache/$target"
echo "$prefix"
