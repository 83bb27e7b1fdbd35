#!/usr/bin/env bash
# Runs the README's commands as a fresh Debian machine sees them: in a new
# minimal root made with debootstrap (nothing in it but apt), entered with
# chroot, holding a clean copy of this tree. Run as root.
#
#   fresh-root.sh [--release bookworm|trixie] [--sources one-line|deb822]
#                 [--keep] STEP...
#
# STEP, run in order in the same root, from the copy's top directory:
#   demo    bash scripts/demo.sh
#   tests   bash scripts/test-all.sh
#   peers   bash scripts/install-deps.sh, then the default preset's
#           verify_test built and its PeerTokens tests run (ctest -R)
#   'CMD'   any other word is run as a shell command
#
# The root's archive is the one this machine's own apt sources name
# (scripts/debian-sources.sh), its suites those of the release asked for;
# --sources chooses whether the root lists them in the one-line
# /etc/apt/sources.list (debootstrap's form, the default for bookworm) or in
# deb822 /etc/apt/sources.list.d/debian.sources (the default for trixie).
# The copy is what `git ls-files` lists of the working tree (build/ and
# other ignored files stay out), committed afresh in the root as one commit
# of the same date, so scripts that clone the tree see its files.
#
# The debootstrap result is kept as a tarball, and the packages apt
# downloads in the root are kept, in $JWTGEN_FRESH_ROOT_CACHE (default
# ~/.cache/jwtgen-fresh-root), so a second run downloads nothing it already
# has; each run still starts from the bare root. The root itself is removed
# at the end unless --keep is given (it is then left in that cache, and
# its path printed). Every mount is undone on every exit.
#
# The commands inside use the processors this one may use (nproc), so
# `taskset -c 0-3 bash scripts/fresh-root.sh ...` keeps them to four.
# JWTGEN_* variables of the environment (JWTGEN_DEPS_JOBS,
# JWTGEN_FUZZ_SECONDS, ...) are passed in, and JWTGEN_FRESH_ROOT=1, by which
# scripts/test-all.sh knows not to make roots inside this one; nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$(pwd)

usage() {
    echo "usage: fresh-root.sh [--release bookworm|trixie] [--sources one-line|deb822] [--keep] STEP..." >&2
    exit 2
}

release=bookworm sources="" keep=0 steps=()
while [ $# -gt 0 ]; do
    case "$1" in
        --release) [ $# -ge 2 ] || usage; release=$2; shift 2 ;;
        --sources) [ $# -ge 2 ] || usage; sources=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        -*) usage ;;
        *) steps+=("$1"); shift ;;
    esac
done
[ ${#steps[@]} -gt 0 ] || usage
case "$release" in bookworm | trixie) ;; *) usage ;; esac
if [ -z "$sources" ]; then
    [ "$release" = bookworm ] && sources=one-line || sources=deb822
fi
case "$sources" in one-line | deb822) ;; *) usage ;; esac

say() { echo "fresh-root: $*" >&2; }
die() {
    say "error: $*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "chroot and debootstrap need root"
command -v debootstrap >/dev/null || die "debootstrap is not installed (scripts/install-deps.sh installs it)"
command -v git >/dev/null || die "git is not installed"

cache=${JWTGEN_FRESH_ROOT_CACHE:-$HOME/.cache/jwtgen-fresh-root}
arch=$(dpkg --print-architecture)
base=$cache/base-$release-$arch.tar.gz
archives=$cache/apt-$release-$arch
mkdir -p "$cache/roots" "$archives/partial"

# The release's entries, with this machine's URIs.
entries=$(bash scripts/debian-sources.sh --to "$release" | awk '$1 == "deb"')
[ -n "$entries" ] || die "no Debian entries in this machine's apt sources"
mirror=$(awk -v r="$release" '{ for (i = 2; i < NF; i++) if ($i ~ /^[a-z+]+:\/\//) { if ($(i + 1) == r) { print $i; exit } break } }' <<<"$entries")
[ -n "$mirror" ] || die "this machine's apt sources list no $release suite to bootstrap from"

# --- The bare root, made once -------------------------------------------------

make_base() {
    [ ! -f "$base" ] || return 0
    exec 7>"$cache/.lock-base-$release-$arch"
    flock 7
    # Another run may have made it while this one waited.
    if [ -f "$base" ]; then
        flock -u 7
        return 0
    fi
    local dir
    dir=$(mktemp -d "$cache/roots/.debootstrap-$release.XXXXXX")
    say "debootstrap $release ($arch, minbase) from this machine's archive"
    if ! debootstrap --variant=minbase --arch="$arch" "$release" "$dir" "$mirror" >"$cache/debootstrap-$release.log" 2>&1; then
        tail -20 "$cache/debootstrap-$release.log" >&2
        rm -rf --one-file-system "$dir"
        die "debootstrap failed (log: $cache/debootstrap-$release.log)"
    fi
    rm -f "$dir/var/cache/apt/archives/"*.deb
    tar -C "$dir" --numeric-owner -czf "$base.part" .
    mv "$base.part" "$base"
    rm -rf --one-file-system "$dir"
    flock -u 7
}

# --- The apt sources inside the root ----------------------------------------

write_sources() {
    local root=$1
    rm -f "$root/etc/apt/sources.list" "$root/etc/apt/sources.list.d/"*.list "$root/etc/apt/sources.list.d/"*.sources
    case "$sources" in
        one-line)
            printf '%s\n' "$entries" >"$root/etc/apt/sources.list"
            ;;
        deb822)
            awk '{
                    signed = ""
                    i = 2
                    if ($2 ~ /^\[/) {
                        for (; i <= NF; i++) {
                            if ($i ~ /^\[?signed-by=/) { signed = $i; sub(/^\[?signed-by=/, "", signed); sub(/\]$/, "", signed) }
                            if ($i ~ /\]$/) { i++; break }
                        }
                    }
                    printf "Types: %s\nURIs: %s\nSuites: %s\nComponents:", $1, $i, $(i + 1)
                    for (j = i + 2; j <= NF; j++) printf " %s", $j
                    printf "\n"
                    if (signed != "") printf "Signed-By: %s\n", signed
                    printf "\n"
                }' <<<"$entries" >"$root/etc/apt/sources.list.d/debian.sources"
            ;;
    esac
}

# --- The copy of the tree -----------------------------------------------------

copy_tree() {
    local into=$1
    mkdir -p "$into"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf - | tar -xf - -C "$into"
    local date subject
    date=$(git log -1 --format=%cI HEAD)
    subject=$(git log -1 --format=%s HEAD)
    (
        cd "$into"
        git init -q
        git add -A
        GIT_AUTHOR_DATE=$date GIT_COMMITTER_DATE=$date \
            git -c user.name=fresh-root -c user.email=fresh-root@localhost commit -q -m "$subject"
    )
}

# --- Mounts -------------------------------------------------------------------

root="" mounted=()

mount_in() {
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}

# Ends what still runs inside the root (a wineserver outlives its programs),
# then undoes the mounts in reverse order, and removes the root unless kept.
leave_root() {
    local status=$? pid i
    trap - EXIT INT TERM
    if [ -n "$root" ]; then
        # What apt fetched in there is kept for the next root.
        (
            flock 6
            find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -aln -t "$archives/" {} + 2>/dev/null
        ) 6>"$archives/.lock" || true
        for pid in $(ls /proc | grep -E '^[0-9]+$'); do
            [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "$pid" 2>/dev/null
        done
        sleep 0.2
        for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
            umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || say "could not unmount ${mounted[$i]}"
        done
        if grep -qF " $root/" /proc/mounts; then
            say "mounts left under $root; not removing it"
        elif [ "$keep" -eq 1 ]; then
            say "root kept: $root"
        else
            rm -rf --one-file-system "$root"
        fi
    fi
    exit "$status"
}

run_in_root() {
    local command=$1 pass=() name
    for name in $(compgen -e | grep '^JWTGEN_' || true); do pass+=("$name=${!name}"); done
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM="${TERM:-dumb}" \
        "${pass[@]}" JWTGEN_FRESH_ROOT=1 /bin/bash -c "cd /root/jwtgen && $command"
}

step_command() {
    case "$1" in
        demo) echo "bash scripts/demo.sh" ;;
        tests) echo "bash scripts/test-all.sh" ;;
        peers)
            echo "bash scripts/install-deps.sh && cmake --preset default >/dev/null &&" \
                "cmake --build --preset default --target verify_test --parallel \$(nproc) >/dev/null &&" \
                "ctest --preset default -R '^PeerTokens\\.' -j \$(nproc)"
            ;;
        *) echo "$1" ;;
    esac
}

# --- Main -----------------------------------------------------------------------

make_base

root=$(realpath "$(mktemp -d "$cache/roots/$release-$sources.XXXXXX")")
# Its / as a machine's: programs that drop root (apt's downloads, man-db)
# must get through it.
chmod 755 "$root"
trap leave_root EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
tar -C "$root" --numeric-owner -xzf "$base"
write_sources "$root"
# The machine's own network settings: its resolver, and the certificate
# authorities it adds to Debian's (the root's ca-certificates takes them in
# when it is installed there).
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -L /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
copy_tree "$root/root/jwtgen"

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
# The packages fetched before, as links into the cache: apt downloads only
# what is new, and roots running at once each have their own directory.
cp -al "$archives/." "$root/var/cache/apt/archives/"

say "$release root with $sources apt sources: $root"
status=0
for step in "${steps[@]}"; do
    say "step: $step"
    start=$SECONDS
    if run_in_root "$(step_command "$step")"; then
        say "step $step: ok ($((SECONDS - start)) s)"
    else
        status=$?
        say "step $step: FAILED with status $status ($((SECONDS - start)) s)"
        break
    fi
done
exit "$status"
