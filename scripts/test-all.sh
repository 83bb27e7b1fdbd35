#!/usr/bin/env bash
# Every test suite, from the root of a clone on Debian 12: installs what is
# missing, then builds and tests the presets default, asan and i386 (ctest)
# with our static Jansson and libjwt (configure builds them once per machine
# with scripts/build-deps.sh), system against Debian 12's shared libjwt and
# unfixed Jansson (JWTGEN_SYSTEM_DEPS, so the module's guard stays tested),
# and debian13 against Debian 13's OpenSSL too,
# runs valgrind memcheck over the boundary test programs of the default
# build, fuzzes the generator (its module built to check every payload
# against the token library's own text), the payload writer, and the
# command's decode and verify for a bounded time, runs the Windows pieces
# under Wine when their script is present (the 32-bit and the 64-bit DLL),
# builds the Windows archives twice to compare the bytes
# (scripts/reproducible-build.sh), and runs the demo and the peer-token
# tests, and installs the Linux release (scripts/test-linux-release.sh), as
# a fresh machine sees them, in minimal Debian 12 and 13 roots made with
# debootstrap (scripts/fresh-root.sh; as root, or through sudo).
#
# Ends with one line "N passed, N failed": every ctest test of every preset,
# and valgrind, each fuzz run, the reproducibility check and each fresh
# root's demo and Linux release as one each. Exits non-zero on any failure.
# Logs go to build/test-all/. JWTGEN_FUZZ_SECONDS changes the fuzzing time
# (120 s by default for the generator, a sixth of it each for the writer,
# decode and verify). JWTGEN_FRESH_RELEASES names the releases of the fresh
# roots ("bookworm trixie" by default; empty: none).
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
fuzz_seconds=${JWTGEN_FUZZ_SECONDS:-120}
logs=build/test-all
passed=0
failed=0
failures=()

mkdir -p "$logs"

section() { printf '\n==> %s\n' "$*"; }

fail() {
    failed=$((failed + 1))
    failures+=("$1")
    echo "FAILED: $1"
}

pass() {
    passed=$((passed + 1))
    echo "passed: $1"
}

summary() {
    echo
    if [ "${#failures[@]}" -ne 0 ]; then
        echo "Failures (logs in $logs/):"
        printf '  %s\n' "${failures[@]}"
    fi
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# Adds the counts of ctest's closing line ("... N tests failed out of M");
# without that line nothing ran, which counts as one failure.
count_ctest() {
    local what=$1 log=$2 line total bad
    line=$(grep -E '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        fail "$what: no test ran"
        return
    fi
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    if [ "$bad" -ne 0 ]; then
        failures+=("$what: $bad of $total tests")
    fi
    echo "$what: $((total - bad)) of $total tests passed"
}

# configure, build and test one preset; further arguments go to configure
run_preset() {
    local preset=$1 log="$logs/$1.log"
    shift
    section "preset $preset"
    if ! cmake --preset "$preset" "$@" >"$log" 2>&1; then
        fail "$preset: configure"
        tail -20 "$log"
        return
    fi
    if ! cmake --build --preset "$preset" --parallel "$jobs" >>"$log" 2>&1; then
        fail "$preset: build"
        grep -E 'error|Error' "$log" | head -20
        return
    fi
    ctest --preset "$preset" -j "$jobs" >"$logs/$preset.ctest.log" 2>&1
    grep -E '^[0-9]+% tests passed|\*\*\*|Failed|Timeout' "$logs/$preset.ctest.log" | tail -20
    count_ctest "$preset" "$logs/$preset.ctest.log"
}

# valgrind memcheck over the boundary test programs of the default build,
# each program run once whole; any memory error or definite leak fails.
run_valgrind() {
    section "valgrind (default build, label boundary)"
    local list="$logs/valgrind.commands" status=0 n=0
    if [ ! -d build/default ] ||
        ! ctest --preset default -L boundary --show-only=json-v1 2>/dev/null | python3 -c '
import json, shlex, sys
seen = set()
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not command:
        continue
    # A GoogleTest program: run it whole once instead of once per case.
    if any(arg.startswith("--gtest_filter=") for arg in command):
        command = command[:1]
    directory = next((p["value"] for p in test.get("properties", [])
                      if p["name"] == "WORKING_DIRECTORY"), ".")
    line = shlex.quote(directory) + " " + " ".join(shlex.quote(a) for a in command)
    if line not in seen:
        seen.add(line)
        print(line)
' >"$list"; then
        fail "valgrind: no list of boundary tests"
        return
    fi
    n=$(wc -l <"$list")
    if [ "$n" -eq 0 ]; then
        fail "valgrind: no boundary tests found"
        return
    fi
    # One program per core at a time; each writes its own log.
    export logs_abs
    logs_abs=$(pwd)/$logs
    xargs -P "$jobs" -L 1 bash -c '
        dir=$0
        name=$(basename "$1")
        cd "$dir" || exit 1
        if valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
            --errors-for-leak-kinds=definite --show-leak-kinds=definite \
            --num-callers=30 -q "$@" >"$logs_abs/valgrind.$name.log" 2>&1; then
            echo "  clean: $name"
        else
            echo "  NOT CLEAN: $name (see valgrind.$name.log)"
            exit 1
        fi' <"$list" || status=1
    if [ "$status" -eq 0 ]; then
        pass "valgrind over $n boundary test programs"
    else
        fail "valgrind"
    fi
}

# fuzz_target NAME SECONDS [SEED_DIR [CORPUS]]: one libFuzzer target for a
# bounded time, from its seeds in the repository, into its log; new inputs
# go to CORPUS (build/fuzz/NAME-corpus unless given), findings to
# build/fuzz/findings.
fuzz_target() {
    local name=$1 seconds=$2 seeds=${3:-} corpus=${4:-build/fuzz/$1-corpus}
    mkdir -p "$corpus"
    build/fuzz/tests/fuzz/"$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ "$corpus" $seeds \
        >"$logs/fuzz-$name.log" 2>&1
}

# fuzz_report NAME LABEL FAILURE_PATTERN STATUS: one pass or failure for a
# fuzz run that ended with STATUS, with its figures or its finding.
fuzz_report() {
    local name=$1 label=$2 pattern=$3 status=$4 log="$logs/fuzz-$1.log"
    if [ "$status" -eq 0 ]; then
        grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log"
        pass "fuzz: $label"
    else
        grep -E "$pattern|ERROR|SUMMARY|Test unit written" -A2 "$log" | head -30
        fail "fuzz: $label (see $log)"
    fi
}

run_fuzz() {
    section "fuzz (${fuzz_seconds}s)"
    local log="$logs/fuzz.log" generator=0 status
    if ! cmake --preset fuzz >"$log" 2>&1 || ! cmake --build --preset fuzz --parallel "$jobs" >>"$log" 2>&1; then
        fail "fuzz: build"
        grep -E 'error|Error' "$log" | head -20
        return
    fi
    mkdir -p build/fuzz/findings
    # A fuzzer keeps one core busy: with two or more, the generator's run
    # goes on beside the others, which share half its time again: the
    # payload writer against json_dumps, and the command's decode and verify
    # on untrusted tokens.
    fuzz_target generator_fuzzer "$fuzz_seconds" tests/fuzz/corpus build/fuzz/corpus &
    local pid=$!
    [ "$jobs" -ge 2 ] || { wait "$pid" || generator=$?; }
    local share=$((fuzz_seconds / 6 > 0 ? fuzz_seconds / 6 : 1))
    status=0; fuzz_target payload_writer_fuzzer "$share" || status=$?
    fuzz_report payload_writer_fuzzer "payload writer" "json_dumps:|writer:" "$status"
    status=0; fuzz_target decode_fuzzer "$share" tests/fuzz/token_corpus || status=$?
    fuzz_report decode_fuzzer decode "decode fuzzer:" "$status"
    status=0; fuzz_target verify_fuzzer "$share" tests/fuzz/token_corpus || status=$?
    fuzz_report verify_fuzzer verify "verify fuzzer:" "$status"
    [ "$jobs" -lt 2 ] || wait "$pid" || generator=$?
    fuzz_report generator_fuzzer generator "invariant broken" "$generator"
}

# ---- Windows / MinGW: the mingw-i686 and mingw-x86_64 presets under Wine ---
# Runs scripts/test-mingw.sh when it exists; the ctest tests of each of its
# presets count like every other preset's. Its log is cut at its lines
# "test-mingw: preset NAME": a preset that never printed one, or whose part
# holds no ctest summary, counts as one failure.
run_mingw() {
    if [ ! -f scripts/test-mingw.sh ]; then
        section "mingw: skipped (no scripts/test-mingw.sh)"
        return
    fi
    section "mingw-i686 and mingw-x86_64 under Wine"
    local log="$logs/mingw.log" preset
    bash scripts/test-mingw.sh >"$log" 2>&1
    for preset in mingw-i686 mingw-x86_64; do
        awk -v want="test-mingw: preset $preset" '
            /^test-mingw: preset / { on = ($0 == want) } on' "$log" >"$logs/$preset.ctest.log"
        grep -E '^[0-9]+% tests passed|\*\*\*|Failed' "$logs/$preset.ctest.log" | tail -20
        count_ctest "$preset" "$logs/$preset.ctest.log"
    done
}

# The Windows archive built twice from fresh clones of this commit in two
# directories, compared byte for byte; one pass or failure.
run_reproducible() {
    section "reproducible Windows archive (scripts/reproducible-build.sh)"
    local log="$logs/reproducible.log"
    if bash scripts/reproducible-build.sh >"$log" 2>&1; then
        grep -E '^(same|DIFFERS):' "$log"
        pass "reproducible archive"
    else
        grep -E '^(same|DIFFERS):|differ|failed' "$log" | tail -20
        fail "reproducible archive (see $log)"
    fi
}

# The demo, then the PeerTokens tests of the default preset (with every
# test package installed, as the test command installs them), in a fresh
# root of each release: Debian 12 with the one-line sources debootstrap
# writes, Debian 13 with deb822 sources. The demo counts as one test, the
# PeerTokens tests as ctest counts them; then the Linux release's .deb and
# tar.gz installed in another such root (scripts/test-linux-release.sh), one
# test. Not inside such a root itself.
run_fresh_roots() {
    local releases=${JWTGEN_FRESH_RELEASES-bookworm trixie} release log start as_root=()
    if [ -n "${JWTGEN_FRESH_ROOT:-}" ]; then
        section "fresh roots: skipped (this is one)"
        return
    fi
    [ -n "$releases" ] || return 0
    [ "$(id -u)" -eq 0 ] || as_root=(sudo env "JWTGEN_DEPS_JOBS=${JWTGEN_DEPS_JOBS:-}")
    for release in $releases; do
        section "fresh $release root (scripts/fresh-root.sh: demo, PeerTokens)"
        log="$logs/fresh-$release.log"
        start=$SECONDS
        "${as_root[@]}" bash scripts/fresh-root.sh --release "$release" demo peers >"$log" 2>&1
        grep -E '^fresh-root: (step|error)|^[0-9]+% tests passed|\*\*\*|Failed' "$log" | tail -20
        if grep -q '^fresh-root: step demo: ok' "$log"; then
            pass "fresh $release: demo"
        else
            fail "fresh $release: demo (see $log)"
        fi
        count_ctest "fresh $release: PeerTokens" "$log"
        # The Linux release of the default preset's build, installed there.
        if "${as_root[@]}" bash scripts/test-linux-release.sh --release "$release" \
                >"$logs/linux-release-$release.log" 2>&1; then
            pass "fresh $release: Linux release (.deb and tar.gz)"
        else
            fail "fresh $release: Linux release (see $logs/linux-release-$release.log)"
        fi
        echo "fresh $release root: $((SECONDS - start)) s"
    done
}

section "dependencies"
if ! bash scripts/install-deps.sh >"$logs/install-deps.log" 2>&1; then
    tail -20 "$logs/install-deps.log"
    fail "install-deps"
    summary
    exit 1
fi

start=$SECONDS
for preset in default asan i386 system debian13; do
    run_preset "$preset"
done
run_valgrind
run_fuzz
run_mingw
run_reproducible
run_fresh_roots
echo
echo "took $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"

summary
