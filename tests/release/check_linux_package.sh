#!/usr/bin/env bash
# Checks the Linux release as a user receives it, on this machine:
#
# - the tar.gz: one top directory holding the module, the command, the
#   headers, the CMake package, the pkg-config file, the manual page, both
#   completions, LICENSE, the linked libraries' licences and the bill of
#   materials; every entry owned by 0:0, dated at the commit's time, in
#   name order; the module needs no Jansson or libjwt of
#   the system, only libc, the C++ runtime and libcrypto; the unpacked
#   command, with LD_LIBRARY_PATH unset, finds the unpacked module and signs
#   an HS256 token that openssl verifies, and `jwtgen verify` accepts it;
# - the .deb: the same files under /usr (the manual page compressed), the
#   Depends that dpkg-shlibdeps gives (libc6, libssl3, libstdc++6,
#   libgcc-s1), Debian's copyright and changelog, and no lintian error;
# - the bill of materials of each (check_shipped.py), valid SPDX 2.3,
#   names every file the package ships, by its installed path, with the
#   SHA-1 and SHA-256 of the bytes packed.
#
#   check_linux_package.sh ARCHIVE DEB SOURCE_DIR SCHEMA PYTHON
# Every entry must carry the time the packing took: SOURCE_DATE_EPOCH, or
# else that of the commit SOURCE_DIR was made from (source_stamp.py).
set -euo pipefail
archive=$1 deb=$2 source_dir=$3 schema=$4 python=$5
epoch=$("$python" "$source_dir/cmake/release/source_stamp.py" "$source_dir" | cut -d' ' -f2)

fail() { echo "check_linux_package: $*" >&2; status=1; }
status=0
work=$(mktemp -d /tmp/jwtgen-linux-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

top=$(basename "$archive" .tar.gz)
wanted=(bin/jwtgen lib/libjwtgen.so include/jwtgen/jwtgen.h include/jwtgen/jwtgen_c.h
    lib/cmake/jwtgen/jwtgenConfig.cmake lib/cmake/jwtgen/jwtgenConfigVersion.cmake lib/pkgconfig/jwtgen.pc
    share/man/man1/jwtgen.1 share/bash-completion/completions/jwtgen share/zsh/site-functions/_jwtgen
    share/doc/jwtgen/LICENSE share/doc/jwtgen/jwtgen.spdx.json share/doc/jwtgen/SOURCES.txt
    share/doc/jwtgen/licenses/jansson/LICENSE share/doc/jwtgen/licenses/libjwt/LICENSE
    share/doc/jwtgen/licenses/libb64/LICENSE)

# The archive's entries: names, owners, times, order.
"$python" - "$archive" "$epoch" "$top" <<'PY' || status=1
import sys, tarfile
path, epoch, top = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with tarfile.open(path) as t:
    members = t.getmembers()
names = [m.name for m in members]
bad = [m.name for m in members if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "", "") or m.mtime != epoch]
if bad:
    sys.exit(f"entries not owned by 0:0 or not dated {epoch}: {bad[:5]}")
if names != sorted(names):
    sys.exit("the archive's entries are not in name order")
if any(not (n == top or n.startswith(top + "/")) for n in names):
    sys.exit(f"the archive holds more than the one top directory {top}")
PY
tar -xzf "$archive" -C "$work"
root=$work/$top
for file in "${wanted[@]}"; do
    [ -e "$root/$file" ] || fail "the archive lacks $file"
done

# Only the system's C and C++ runtime and libcrypto.
needed=$(LC_ALL=C readelf -d "$root/lib/libjwtgen.so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
for library in $needed; do
    case $library in
        libc.so.6 | libm.so.6 | libcrypto.so.3 | libstdc++.so.6 | libgcc_s.so.1) ;;
        *) fail "the module needs $library" ;;
    esac
done
LC_ALL=C readelf -d "$root/lib/libjwtgen.so" | grep -q 'R.*PATH' && fail "the module carries a run path"

# The bill of materials of each, valid SPDX 2.3, names every file packed
# with its checksums, read from the packed tar.gz and .deb themselves.
"$python" "$(dirname "$0")/check_shipped.py" --schema "$schema" \
    "$archive" share/doc/jwtgen/jwtgen.spdx.json "$deb" usr/share/doc/jwtgen/jwtgen.spdx.json \
    || fail "a bill of materials does not name what its package ships"

# The notices name the Linux programs, not the Windows ones.
grep -q '^Where the sources of the libraries inside libjwtgen.so and jwtgen can be had$' \
    "$root/share/doc/jwtgen/SOURCES.txt" || fail "SOURCES.txt does not name libjwtgen.so and jwtgen"

# The unpacked command finds the unpacked module by itself and signs.
secret=linux-release-secret
token=$(env -u LD_LIBRARY_PATH "$root/bin/jwtgen" --alg HS256 --secret "$secret" --sub alice) \
    || fail "the unpacked jwtgen does not sign"
b64url() { base64 -w0 | tr '+/' '-_' | tr -d '='; }
expected=$(printf '%s' "${token%.*}" | openssl dgst -sha256 -mac HMAC -macopt "key:$secret" -binary | b64url)
[ "${token##*.}" = "$expected" ] || fail "openssl does not verify the unpacked jwtgen's token $token"
env -u LD_LIBRARY_PATH "$root/bin/jwtgen" verify --alg HS256 --secret "$secret" "$token" >/dev/null \
    || fail "the unpacked jwtgen verify rejects its own token"

# The Debian package: the same files under /usr, its Depends, lintian.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in "${wanted[@]}" share/doc/jwtgen/copyright share/doc/jwtgen/changelog.gz; do
    [ "$file" = share/man/man1/jwtgen.1 ] && file=$file.gz
    grep -qx "\./usr/$file" <<<"$listing" || fail "the .deb lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g' <<<"$depends" | tr ',' '\n' | tr -d ' ')
# libcrypto is in libssl3 on Debian 12 and in libssl3t64 on Debian 13,
# renamed by its 64-bit time transition: either name of a/b will do.
for package in libc6 libssl3/libssl3t64 libstdc++6 libgcc-s1; do
    found=no
    for name in ${package//\// }; do
        ! grep -qxF "$name" <<<"$names" || found=yes
    done
    [ "$found" = yes ] || fail "the .deb's Depends ($depends) lacks $package"
done
if command -v lintian >/dev/null 2>&1; then
    errors=$(lintian "$deb" 2>/dev/null | grep '^E:' || true)
    [ -z "$errors" ] || fail "lintian: $errors"
else
    echo "check_linux_package: lintian is not installed; the .deb is not linted" >&2
fi
exit "$status"
