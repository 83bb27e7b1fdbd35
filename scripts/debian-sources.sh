#!/usr/bin/env bash
# Prints this machine's Debian apt entries, read from either form apt takes:
# one-line entries (sources.list and sources.list.d/*.list) and deb822
# stanzas (sources.list.d/*.sources). Output is one entry a line, in the
# one-line form, with the type apt has for it:
#
#   deb [signed-by=/usr/share/keyrings/...] URI SUITE COMPONENT...
#
# An entry is Debian's when its suite is the machine's release (its codename
# from /etc/os-release) or one of that release's suites (-updates,
# -security, -backports, ...); other archives a machine may list are left
# out. The URIs stay exactly as the machine has them: nothing here names an
# archive.
#
#   debian-sources.sh              the entries as they are
#   debian-sources.sh --to SUITE   the same with the release's codename
#                                  replaced by SUITE (trixie: Debian 13)
set -euo pipefail

to=""
case "${1:-}" in
    "") ;;
    --to)
        [ $# -eq 2 ] || { echo "usage: debian-sources.sh [--to SUITE]" >&2; exit 2; }
        to=$2
        ;;
    *)
        echo "usage: debian-sources.sh [--to SUITE]" >&2
        exit 2
        ;;
esac

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$codename" ]; then
    echo "debian-sources: /etc/os-release names no release codename" >&2
    exit 1
fi

# Where this machine's apt reads its lists from (apt's defaults unless its
# configuration moved them).
list=/etc/apt/sources.list parts=/etc/apt/sources.list.d
if command -v apt-config >/dev/null; then
    eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
fi
parts=${parts%/}

one_line_files=()
[ ! -f "$list" ] || one_line_files+=("$list")
for f in "$parts"/*.list; do [ -f "$f" ] && one_line_files+=("$f"); done
deb822_files=()
for f in "$parts"/*.sources; do [ -f "$f" ] && deb822_files+=("$f"); done

# Both readers print "TYPE<tab>OPTIONS<tab>URI<tab>SUITE<tab>COMPONENTS",
# OPTIONS as apt's bracketed list or "-" when there are none.
read_one_line() {
    [ $# -gt 0 ] || return 0
    awk '
        { sub(/#.*/, "") }
        $1 != "deb" && $1 != "deb-src" { next }
        {
            line = $0
            type = $1
            sub(/^[ \t]*[^ \t]+[ \t]+/, "", line)
            opts = "-"
            if (line ~ /^\[/) {
                end = index(line, "]")
                opts = substr(line, 1, end)
                gsub(/[ \t]+/, " ", opts)
                line = substr(line, end + 1)
            }
            n = split(line, rest, /[ \t]+/)
            out = ""
            field = 0
            for (i = 1; i <= n; i++) {
                if (rest[i] == "") continue
                field++
                out = out (field <= 3 ? "\t" : " ") rest[i]
            }
            print type "\t" opts out
        }' "$@"
}

read_deb822() {
    [ $# -gt 0 ] || return 0
    awk '
        function flush(   t, u, s, nt, nu, ns, tl, ul, sl, opts) {
            if (types != "" && uris != "" && suites != "" && tolower(enabled) != "no") {
                opts = "-"
                if (signed != "") opts = "[signed-by=" signed "]"
                nt = split(types, tl, /[ \t]+/)
                nu = split(uris, ul, /[ \t]+/)
                ns = split(suites, sl, /[ \t]+/)
                for (t = 1; t <= nt; t++) for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
                    if (tl[t] != "" && ul[u] != "" && sl[s] != "")
                        print tl[t] "\t" opts "\t" ul[u] "\t" sl[s] "\t" comps
            }
            types = uris = suites = comps = signed = enabled = key = ""
        }
        FNR == 1 { flush() }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { next }
        {
            key = tolower($1)
            value = $0
            sub(/^[^:]*:[ \t]*/, "", value)
            sub(/[ \t]+$/, "", value)
            if (key == "types:") types = value
            else if (key == "uris:") uris = value
            else if (key == "suites:") suites = value
            else if (key == "components:") comps = value
            else if (key == "enabled:") enabled = value
            # A key given inline (an ASCII-armoured block) cannot be one
            # option word; apt finds the archive key in its keyrings then.
            else if (key == "signed-by:" && value ~ /^\//) signed = value
        }
        END { flush() }' "$@"
}

{
    read_one_line "${one_line_files[@]}"
    read_deb822 "${deb822_files[@]}"
} | awk -F '\t' -v release="$codename" -v to="$to" '
    {
        suite = $4
        if (suite != release && index(suite, release "-") != 1) next
        if (to != "") suite = to substr(suite, length(release) + 1)
        line = $1
        if ($2 != "-") line = line " " $2
        line = line " " $3 " " suite
        if ($5 != "") line = line " " $5
        if (!(line in seen)) { seen[line] = 1; print line }
    }'
