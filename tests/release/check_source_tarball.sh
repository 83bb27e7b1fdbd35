#!/usr/bin/env bash
# A build from a source tarball (`git archive` of HEAD, no .git, unpacked
# inside this clone's build tree, where git would find the clone's own
# commit) takes its commit and time from the tarball: configured without
# SOURCE_DATE_EPOCH, it warns of nothing, its command's --version and its
# bill of materials name HEAD, and the bill of materials is dated at HEAD's
# time. The same tree with the stamp left as a plain copy has it (no
# export-subst) warns at configure that it has neither commit nor time.
# Only committed work is in the tarball.
#
#   check_source_tarball.sh SOURCE_DIR WORK DEPS_PREFIX CMAKE PYTHON
set -euo pipefail
source_dir=$1 work=$2 prefix=$3 cmake=$4 python=$5
unset SOURCE_DATE_EPOCH
fail() { echo "check_source_tarball: $*" >&2; exit 1; }

commit=$(git -C "$source_dir" rev-parse HEAD)
epoch=$(git -C "$source_dir" log -1 --format=%ct)
rm -rf "$work"
mkdir -p "$work"
git -C "$source_dir" archive --prefix=jwtgen/ HEAD | tar -x -C "$work"
tree=$work/jwtgen
[ ! -e "$tree/.git" ] || fail "the tarball holds .git"

# CMake wraps a warning's lines by the width of the paths in it: the log
# comes back with its white space folded, so a phrase is found whatever the
# tree's depth.
configure() {
    "$cmake" -S "$1" -B "$2" -DJWTGEN_DEPS_PREFIX="$prefix" -DJWTGEN_BUILD_TESTS=OFF \
        -DJWTGEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1 | tr -s ' \n' ' '
    return "${PIPESTATUS[0]}"
}
log=$(configure "$tree" "$work/build") || { echo "$log" >&2; fail "the tarball does not configure"; }
if grep -q "neither a git clone" <<<"$log"; then
    fail "the tarball's configure warns that it has no commit"
fi
"$cmake" --build "$work/build" --parallel 2 --target jwtgen-cli jwtgen_sbom >"$work/build.log" 2>&1 \
    || { tail -20 "$work/build.log" >&2; fail "the tarball does not build"; }
version=$("$work/build/host/jwtgen" --version)
grep -qF "commit $commit)" <<<"$version" || fail "--version does not name $commit: $version"
"$python" - "$work/build/release/jwtgen.spdx.json" "$commit" "$epoch" <<'PY' || fail "the bill of materials does not name the tarball's commit and time"
import datetime, json, sys
doc = json.load(open(sys.argv[1]))
created = datetime.datetime.fromtimestamp(int(sys.argv[3]), datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
top = next(p for p in doc["packages"] if p["name"] == "jwtgen")
if top["sourceInfo"] != f"built from commit {sys.argv[2]}" or doc["creationInfo"]["created"] != created:
    sys.exit(f"{top['sourceInfo']}, created {doc['creationInfo']['created']}; expected {sys.argv[2]} and {created}")
PY

# A plain copy of the tree: the stamp as it is in the repository.
git -C "$source_dir" show HEAD:cmake/source-stamp.txt >"$tree/cmake/source-stamp.txt"
log=$(configure "$tree" "$work/plain") || { echo "$log" >&2; fail "the plain copy does not configure"; }
grep -q "CMake Warning" <<<"$log" && grep -q "neither a git clone" <<<"$log" \
    || fail "a tree with neither commit nor SOURCE_DATE_EPOCH does not warn"
echo "check_source_tarball: built from the tarball of $commit"
