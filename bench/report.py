#!/usr/bin/env python3
"""Turns one run of jwtgen-bench into bench/RESULTS.md.

    report.py --run build/bench/bench/jwtgen-bench     run it now, then report
    report.py --json run.json                          report a saved run
    report.py --run ... --save-json bench/results.json keep the run as well

A run is one invocation of the benchmark with --benchmark_format=json. With
--run it is made with many short repetitions interleaved at random, so that
a slow spell of the machine falls on every family alike. Each ratio is taken
between the fastest repetitions of its two benchmarks: the machine this was
written on is a shared virtual machine whose speed jumps between levels
(repetitions of one benchmark cluster around two times some 10 % apart), and
a median then depends on which level caught more of a benchmark's
repetitions, while the fastest repetition is the work itself with the least
interference. Medians and their spread are reported beside it. The ratios
are what the targets are about: absolute times differ from machine to
machine.

If bench/PROFILE.md exists, it is appended as the account of where the time
goes for targets that are missed.
"""

import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ALGORITHMS = ("HS256", "RS256", "ES256")

PEERS = ("libjwt", "cppjwt", "poco")

# (title, numerator, denominator, comparison, target per algorithm): the
# module ahead of every peer in the same loop and in the fresh form (by a
# tenth at least for HS256, where the token is nearly all claim and text
# work), and GenerateToken alone near the floor of its work.
PAIR_TARGETS = tuple(
    ("%s / module" % peer, peer + "/{}", "module/{}", ">=", {"HS256": 1.1, "RS256": 1.0, "ES256": 1.2})
    for peer in PEERS) + tuple(
    ("%s-fresh / module-fresh" % peer, peer + "-fresh/{}", "module-fresh/{}", ">=",
     {"HS256": 1.1, "RS256": 1.0, "ES256": 1.2}) for peer in PEERS) + (
    ("module-token / floor-prebuilt", "module-token/{}", "floor-prebuilt/{}", "<=",
     {"HS256": 3.0, "RS256": 1.05, "ES256": 1.1}),
)
# The same for the claim sets real tokens carry (claim_sets.h): HS256, where
# the token is nearly all claim and text work, a tenth ahead of every peer
# in both forms.
CLAIM_SETS = ("id-token", "access-token")
SET_TARGETS = tuple(
    ("%s: %s%s / module%s" % (claim_set, peer, form, form), "%s/%s%s/{}" % (claim_set, peer, form),
     "%s/module%s/{}" % (claim_set, form), ">=", {"HS256": 1.1})
    for claim_set in CLAIM_SETS for form in ("", "-fresh") for peer in PEERS)
PAIR_TARGETS += SET_TARGETS
# Kept from earlier benchmark issues, for comparison with earlier runs: the
# module against the floor, and the HS256 margins first asked for over the
# two fastest peers.
EARLIER_TARGETS = (
    ("module / floor", "module/{}", "floor/{}", "<=", {"HS256": 1.3, "RS256": 1.05, "ES256": 1.1}),
) + tuple(("%s / module" % peer, peer + "/{}", "module/{}", ">=", {"HS256": 2.0})
          for peer in ("libjwt", "cppjwt")) + tuple(
    ("%s-fresh / module-fresh" % peer, peer + "-fresh/{}", "module-fresh/{}", ">=", {"HS256": 1.5})
    for peer in ("libjwt", "cppjwt"))
# Time per payload byte at 1 MiB against the prebuilt floor's, and against
# the module's own at 64 KiB; one GetClaim among 100,000 claims against one
# among 10. "Flat" and "does not grow" are taken as within 10 % and within
# 20 % (a larger claim set is a larger hash table, with more cache misses
# per lookup, but no more work).
PAYLOAD_FLOOR_TARGET = 3.0
PAYLOAD_TARGET = 1.10
GETCLAIM_TARGET = 1.20
# One AddClaim of a JSON text beside 1,000 claims against beside 10: what a
# merge costs follows its own text.
ADDCLAIM_TARGET = 1.20


def load_average():
    try:
        with open("/proc/loadavg", encoding="ascii") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return None


def run_benchmark(executable, repetitions, min_time):
    command = [
        executable,
        "--benchmark_format=json",
        "--benchmark_repetitions=%d" % repetitions,
        "--benchmark_enable_random_interleaving=true",
    ]
    if min_time:
        command.append("--benchmark_min_time=%s" % min_time)
    print("running:", " ".join(command), file=sys.stderr)
    before = load_average()
    result = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    run = json.loads(result.stdout)
    # Other work on the machine moves every number; say how busy it was.
    run.setdefault("context", {})["load_average"] = "%s before, %s after" % (before, load_average())
    run["context"]["report_command"] = command
    run["context"]["report_cpu"] = lscpu_cpu()
    run["context"]["report_system"] = "%s %s" % (platform.system(), platform.release())
    return run, command


def to_ns(value, unit):
    return value * {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]


def collect(run):
    """Per benchmark: the fastest repetition's real time in ns (what the
    ratios use), the median, the spread of the repetitions, and its counters.
    A run saved with aggregates only gives its median for both times."""
    samples, medians, counters, spread, errors = {}, {}, {}, {}, []
    for entry in run["benchmarks"]:
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors.append("%s: %s" % (name, entry.get("error_message", "error")))
            continue
        value = to_ns(entry["real_time"], entry["time_unit"])
        aggregate = entry.get("aggregate_name")
        if entry.get("run_type") == "aggregate":
            if aggregate == "median":
                medians[name] = value
                counters.setdefault(name, entry)
            continue
        samples.setdefault(name, []).append(value)
        counters.setdefault(name, entry)
    times = {}
    for name in set(samples) | set(medians):
        values = samples.get(name)
        times[name] = min(values) if values else medians[name]
        if name not in medians and values:
            medians[name] = statistics.median(values)
        if values and len(values) >= 4:
            # The middle half of the repetitions, relative to the median: a
            # few very slow repetitions (another job's burst) leave it alone.
            quartiles = statistics.quantiles(values, n=4)
            spread[name] = (quartiles[2] - quartiles[0]) / medians[name]
    return times, medians, counters, spread, errors


def first_line(command, pattern=None):
    try:
        out = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    for line in out.splitlines():
        if pattern is None or re.match(pattern, line):
            return line
    return None


def lscpu_cpu():
    """The processor model and the number of CPUs, as lscpu gives them."""
    model = first_line(["lscpu"], r"\s*Model name:")
    model = model.split(":", 1)[1].strip() if model else platform.processor() or "unknown"
    cores = first_line(["lscpu"], r"\s*CPU\(s\):")
    cores = cores.split(":", 1)[1].strip() if cores else str(os.cpu_count())
    return "%s, %s cores" % (model, cores)


def machine(run):
    context = run.get("context", {})
    # Recorded with the run; a saved run read elsewhere keeps its own machine.
    cpu = context.get("report_cpu") or lscpu_cpu()
    rows = [
        ("CPU", "%s, %s MHz" % (cpu, context.get("mhz_per_cpu", "?"))),
        ("OpenSSL", context.get("openssl") or first_line(["openssl", "version"]) or "unknown"),
        ("libjwt", context.get("libjwt", "unknown")),
        ("Jansson", context.get("jansson", "unknown")),
        ("System", context.get("report_system") or "%s %s" % (platform.system(), platform.release())),
        ("Load average (1, 5, 15 min)", context.get("load_average", "not recorded")),
        ("Run", "%s, %s build of the benchmark library" % (context.get("date", "?"),
                                                          context.get("library_build_type", "?"))),
    ]
    return rows


def fmt_time(ns):
    if ns >= 1e6:
        return "%.3f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f µs" % (ns / 1e3)
    return "%.0f ns" % ns


def verdict(ratio, comparison, target):
    met = ratio <= target if comparison == "<=" else ratio >= target
    return "met" if met else "**missed**"


def build_rows(times, counters, pair_targets=PAIR_TARGETS, extras=True):
    rows = []
    for title, numerator, denominator, comparison, targets in pair_targets:
        for algorithm in ALGORITHMS:
            if algorithm not in targets:
                continue
            a, b = numerator.format(algorithm), denominator.format(algorithm)
            if a not in times or b not in times:
                rows.append((title, algorithm, "%s vs %s" % (a, b), "not measured", "", "", "**missed**"))
                continue
            ratio = times[a] / times[b]
            target = targets[algorithm]
            rows.append((title, algorithm, "%s / %s" % (fmt_time(times[a]), fmt_time(times[b])),
                         "%.2f" % ratio, "%s %.2f" % (comparison, target), "",
                         verdict(ratio, comparison, target)))

    if not extras:
        return rows
    small, large = "module/HS256/payload:65536", "module/HS256/payload:1048576"
    floor_large = "floor-prebuilt/HS256/payload:1048576"
    if large in times and floor_large in times:
        per_large = times[large] / counters[large]["payload_bytes"]
        per_floor = times[floor_large] / counters[floor_large]["payload_bytes"]
        ratio = per_large / per_floor
        rows.append(("payload time per byte at 1 MiB, module / floor-prebuilt", "HS256",
                     "%.2f ns/B / %.2f ns/B" % (per_large, per_floor), "%.2f" % ratio,
                     "<= %.2f" % PAYLOAD_FLOOR_TARGET, "", verdict(ratio, "<=", PAYLOAD_FLOOR_TARGET)))
    if small in times and large in times:
        per_small = times[small] / counters[small]["payload_bytes"]
        per_large = times[large] / counters[large]["payload_bytes"]
        ratio = per_large / per_small
        rows.append(("payload time per byte, 1 MiB / 64 KiB", "HS256",
                     "%.2f ns/B / %.2f ns/B" % (per_large, per_small), "%.2f" % ratio,
                     "<= %.2f" % PAYLOAD_TARGET, "", verdict(ratio, "<=", PAYLOAD_TARGET)))

    rows += addclaim_rows(times)
    base = "module/GetClaim/claims:10"
    for n in ("1000", "100000"):
        name = "module/GetClaim/claims:" + n
        if base in times and name in times:
            ratio = times[name] / times[base]
            rows.append(("GetClaim, %s claims / 10 claims" % n, "", "%s / %s" % (
                fmt_time(times[name]), fmt_time(times[base])), "%.2f" % ratio,
                "<= %.2f" % GETCLAIM_TARGET, "", verdict(ratio, "<=", GETCLAIM_TARGET)))
    return rows


def addclaim_rows(times):
    base, name = "module/AddClaim-json/claims:10", "module/AddClaim-json/claims:1000"
    if base not in times or name not in times:
        return []
    ratio = times[name] / times[base]
    return [("AddClaim(JSON), 1000 claims / 10 claims", "", "%s / %s" % (fmt_time(times[name]), fmt_time(times[base])),
             "%.2f" % ratio, "<= %.2f" % ADDCLAIM_TARGET, "", verdict(ratio, "<=", ADDCLAIM_TARGET))]


def write_section(run, title, out_path):
    """The targets of the claim sets and of AddClaim for a run of another
    build, as the section title of the page at out_path (replaced there if
    it is present), every other section kept."""
    times, _, _, _, errors = collect(run)
    rows = build_rows(times, {}, SET_TARGETS, extras=False) + addclaim_rows(times)
    context = run.get("context", {})
    lines = ["## " + title, "",
             "A run of the claim-set and AddClaim benchmarks alone (%s, Jansson %s, libjwt %s; load "
             "average %s)." % (context.get("date", "?"), context.get("jansson", "?"), context.get("libjwt", "?"),
                               context.get("load_average", "not recorded")), "",
             "| Ratio | Algorithm | Times | Ratio | Target | Result |", "|---|---|---|---|---|---|"]
    for name, algorithm, detail, ratio, target, _, result in rows:
        lines.append("| %s | %s | %s | %s | %s | %s |" % (name, algorithm, detail, ratio, target, result))
    missed = sum(1 for row in rows if row[-1] != "met")
    lines += ["", "%d of %d targets met." % (len(rows) - missed, len(rows)), ""]
    if errors:
        lines += ["Benchmarks that reported an error or were skipped:", ""] + ["- " + e for e in errors] + [""]
    lines += ["| Benchmark | Fastest |", "|---|---|"]
    lines += ["| `%s` | %s |" % (name, fmt_time(times[name])) for name in sorted(times)]
    lines.append("")
    with open(out_path, encoding="utf-8") as f:
        text = f.read()
    sections = re.split(r"(?m)^(?=## )", text)
    kept = [section for section in sections if not section.startswith("## " + title + "\n")]
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("".join(section.rstrip() + "\n\n" for section in kept).rstrip() + "\n\n" + "\n".join(lines))
    return missed


def breakdown(times):
    """module/HS256 and floor/HS256 split into their parts, from the parts/
    benchmarks of the same run."""
    need = ("module/HS256", "floor/HS256", "parts/module-claims/HS256", "module-token/HS256",
            "parts/floor-claims", "parts/floor-dump", "libjwt/HS256")
    if any(name not in times for name in need):
        return []
    module, floor = times["module/HS256"], times["floor/HS256"]
    module_claims, module_token = times["parts/module-claims/HS256"], times["module-token/HS256"]
    floor_claims, floor_dump = times["parts/floor-claims"], times["parts/floor-dump"]
    floor_token = floor - floor_claims
    rows = [
        ("the 12 claims: DeleteClaim and 12 setters through the table / the Jansson object built "
         "and released", module_claims, floor_claims),
        ("the token from those claims: GenerateToken / dump, base64url, HMAC", module_token, floor_token),
        ("of which the payload dump (`json_dumps` sorted and compact), the same call on both sides",
         None, floor_dump),
        ("the whole loop (`module/HS256` / `floor/HS256`)", module, floor),
    ]
    lines = ["## Where module/HS256 and floor/HS256 differ", "",
             "From the `parts/` benchmarks of the same run. The parts do not add up exactly to the",
             "whole: a loop that runs more code per token also pays for it in caches and branch",
             "prediction.", "",
             "| Part | Module | Floor | Module − floor |", "|---|---|---|---|"]
    for title, a, b in rows:
        lines.append("| %s | %s | %s | %s |" % (title, fmt_time(a) if a is not None else "",
                                                  fmt_time(b), fmt_time(a - b) if a is not None else ""))
    lines += ["", "Bounds that follow from this run: with the module exactly as fast as the floor, "
              "libjwt/module for HS256 would be %.2f (libjwt/floor), and the module's claims alone "
              "cost %.2f × the floor's whole token." % (times["libjwt/HS256"] / floor, module_claims / floor), ""]
    return lines


def fresh_breakdown(times):
    """module-fresh/HS256 split into its parts, from the parts/ benchmarks
    of the same run, beside the fastest peer's fresh token."""
    need = ("module-fresh/HS256", "parts/module-fresh-empty", "parts/module-fresh-keyed/HS256",
            "parts/module-fresh-claims", "module-token/HS256")
    if any(name not in times for name in need):
        return []
    whole, empty = times["module-fresh/HS256"], times["parts/module-fresh-empty"]
    keyed = times["parts/module-fresh-keyed/HS256"] - empty
    claims = times["parts/module-fresh-claims"] - empty
    token = whole - empty - keyed - claims
    rows = [
        ("CreateJWTGenerator and Destroy, nothing set", empty),
        ("SetKey and SetAlgorithm (and their share of Destroy)", keyed),
        ("the 12 claims on a new generator (and their share of Destroy)", claims),
        ("the first token: what is left of the whole", token),
        ("for comparison: a later token of a kept generator (`module-token/HS256`)", times["module-token/HS256"]),
        ("the whole fresh token (`module-fresh/HS256`)", whole),
    ]
    lines = ["## Where module-fresh/HS256 goes", "",
             "From the `parts/module-fresh-*` benchmarks of the same run, each a generator made and",
             "destroyed with only that part done; the first token is the whole less the parts.", "",
             "| Part | Time |", "|---|---|"]
    lines += ["| %s | %s |" % (title, fmt_time(value)) for title, value in rows]
    fastest = min((times[p + "-fresh/HS256"], p) for p in PEERS if p + "-fresh/HS256" in times)
    lines += ["", "The fastest peer's fresh token: %s (`%s-fresh/HS256`); a ratio of 1.10 needs the "
              "module's at %s." % (fmt_time(fastest[0]), fastest[1], fmt_time(fastest[0] / 1.1)), ""]
    return lines


def kept_sections(path, generated):
    """The "## " sections of the page at path that this report does not write."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    kept = []
    for section in re.split(r"(?m)^(?=## )", text):
        match = re.match(r"## (.+)", section)
        if match and match.group(1).strip() not in generated:
            kept += [section.rstrip(), ""]
    return kept


def write_report(run, command, out_path, json_path=None):
    times, medians, counters, spread, errors = collect(run)
    rows = build_rows(times, counters)
    lines = [
        "# jwtgen-bench results",
        "",
        "Written by `bench/report.py` from one run of `jwtgen-bench` (Release build). Each ratio",
        "is between two benchmarks of the same run, taken at the fastest of each one's",
        "repetitions (real time); the last table gives the medians and their spread too, and",
        "`report.py` says why the fastest repetition is used.",
        "",
    ]
    command = command or run.get("context", {}).get("report_command")
    if command:
        lines += ["Command: `%s`" % " ".join([os.path.basename(command[0])] + command[1:]), ""]
    if json_path:
        where = os.path.relpath(os.path.abspath(json_path), os.path.dirname(HERE))
        lines += ["The run itself is kept in `%s`; `python3 bench/report.py --json %s` writes this"
                  " page again from it." % (where, where), ""]
    lines += ["## Machine", "", "| | |", "|---|---|"]
    lines += ["| %s | %s |" % row for row in machine(run)]
    lines += ["", "## Ratios against the targets", "",
              "| Ratio | Algorithm | Times | Ratio | Target | Result |",
              "|---|---|---|---|---|---|"]
    for title, algorithm, detail, ratio, target, _, result in rows:
        lines.append("| %s | %s | %s | %s | %s | %s |" % (title, algorithm, detail, ratio, target, result))
    missed = sum(1 for row in rows if row[-1] != "met")
    lines += ["", "%d of %d targets met. Time per byte \"flat\" and a read that \"does not grow\" with the"
              " number of claims are read as within %d %% and within %d %%." % (
                  len(rows) - missed, len(rows), round((PAYLOAD_TARGET - 1) * 100), round((GETCLAIM_TARGET - 1) * 100)),
              ""]
    earlier = build_rows(times, counters, EARLIER_TARGETS, extras=False)
    lines += ["Earlier targets, kept for comparison with earlier runs (not counted above):", "",
              "| Ratio | Algorithm | Times | Ratio | Target | Result |", "|---|---|---|---|---|---|"]
    for title, algorithm, detail, ratio, target, _, result in earlier:
        lines.append("| %s | %s | %s | %s | %s | %s |" % (title, algorithm, detail, ratio, target, result))
    lines.append("")
    if errors:
        lines += ["Benchmarks that reported an error or were skipped:", ""] + ["- " + e for e in errors] + [""]

    lines += breakdown(times)
    lines += fresh_breakdown(times)
    lines += ["## All benchmarks", "",
              "Spread is the width of the middle half of the repetitions (interquartile range)",
              "over the median: how much the machine's speed moved during the run.", "",
              "| Benchmark | Fastest | Median | Spread | Counters |", "|---|---|---|---|---|"]
    for name in sorted(times):
        entry = counters[name]
        extra = []
        if "payload_bytes" in entry:
            extra.append("payload %d B" % entry["payload_bytes"])
            extra.append("%.1f MB/s at the fastest" % (entry["payload_bytes"] / times[name] * 1e3))
        cv = "%.1f %%" % (100 * spread[name]) if name in spread else ""
        lines.append("| `%s` | %s | %s | %s | %s |" % (name, fmt_time(times[name]), fmt_time(medians[name]), cv,
                                                    ", ".join(extra)))
    lines.append("")

    profile = os.path.join(HERE, "PROFILE.md")
    profile_text = ""
    if os.path.exists(profile):
        with open(profile, encoding="utf-8") as f:
            profile_text = f.read().rstrip()
        lines += [profile_text, ""]
    # Sections that others add to the page (a stack comparison, the cost of
    # a key path) are kept as they stand.
    generated = set(re.findall(r"^## (.+)$", "\n".join(lines) + "\n" + profile_text, re.M))
    lines += kept_sections(out_path, generated)

    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print("wrote %s: %d of %d targets met" % (out_path, len(rows) - missed, len(rows)), file=sys.stderr)
    return missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--run", metavar="EXECUTABLE", help="run jwtgen-bench now")
    source.add_argument("--json", metavar="FILE", help="read a saved --benchmark_format=json run")
    # Many short repetitions rather than a few long ones: on a shared machine
    # a median of many is what a slow spell moves least.
    parser.add_argument("--repetitions", type=int, default=20)
    parser.add_argument("--min-time", default="0.25", help="--benchmark_min_time for each repetition")
    parser.add_argument("--save-json", metavar="FILE", help="also keep the run's JSON here")
    parser.add_argument("--out", default=os.path.join(HERE, "RESULTS.md"))
    parser.add_argument("--as-section", metavar="TITLE",
                        help="write only the claim-set and AddClaim targets, as this section of --out")
    args = parser.parse_args()

    if args.run:
        run, command = run_benchmark(args.run, args.repetitions, args.min_time)
    else:
        with open(args.json, encoding="utf-8") as f:
            run, command = json.load(f), None
    if args.save_json:
        with open(args.save_json, "w", encoding="utf-8") as f:
            json.dump(run, f, indent=1)
    if args.as_section:
        write_section(run, args.as_section, args.out)
    else:
        write_report(run, command, args.out, args.save_json or args.json)


if __name__ == "__main__":
    main()
