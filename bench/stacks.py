#!/usr/bin/env python3
"""Puts two runs of jwtgen-bench side by side, one per library stack, as the
section "Debian 13's libraries beside Debian 12's" of bench/RESULTS.md.

    stacks.py --debian12 RUN.json --debian13 RUN.json [--out bench/RESULTS.md]

Each run is one report.py --run --save-json of a Release build: the default
build for Debian 12's libraries, and one configured with JWTGEN_DEPS_PREFIX
(scripts/build-deps.sh linux-x86_64-openssl) for Debian 13's. The ratios are
report.py's, between the fastest repetitions of two benchmarks of the same
run, so each stack's ratios hold on their own; the times across the two
runs say where OpenSSL 3.5 and libjwt 1.17 are slower or faster than 3.0 and
1.10, and move with the load of the machine as well. bench/STACKS.md, the
reading of the numbers, is added below them.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report  # noqa: E402

TITLE = "Debian 13's libraries beside Debian 12's"


def ratios(times):
    rows = []
    for title, numerator, denominator, _, targets in report.EARLIER_TARGETS + report.PAIR_TARGETS:
        for algorithm in targets:
            n, d = numerator.format(algorithm), denominator.format(algorithm)
            if n in times and d in times:
                rows.append(("%s, %s" % (title, algorithm), times[n] / times[d]))
    return rows


def section(run12, run13, path12, path13):
    times12 = report.collect(run12)[0]
    times13 = report.collect(run13)[0]
    lines = ["## " + TITLE, ""]
    def stack(run):
        c = run.get("context", {})
        return "%s, libjwt %s, Jansson %s" % (c.get("openssl", "?"), c.get("libjwt", "?"), c.get("jansson", "?"))

    lines += [
        "Written by `bench/stacks.py` from two Release runs of `jwtgen-bench` made one after the",
        "other on the same machine: `%s` against Debian 12's libraries (%s) and `%s` against" % (
            os.path.basename(path12), stack(run12), os.path.basename(path13)),
        "the prefix of `scripts/build-deps.sh linux-x86_64-openssl` (%s). The cppjwt and poco peers are" % stack(run13),
        "Debian 12's builds in both runs; in the second they run on the prefix's `libcrypto.so.3`,",
        "the one the process loads. Each ratio is within one run, as in the tables above.",
        "",
        "| Ratio | Debian 12 | Debian 13 |",
        "|---|---:|---:|",
    ]
    r12 = dict(ratios(times12))
    for name, value in ratios(times13):
        lines.append("| %s | %s | %.2f |" % (name, "%.2f" % r12[name] if name in r12 else "", value))
    lines += ["", "Times of the same benchmarks in the two runs (fastest repetition):", "",
              "| Benchmark | Debian 12 | Debian 13 | 13 / 12 |", "|---|---:|---:|---:|"]
    for name in sorted(set(times12) & set(times13), key=lambda n: (n.split("/")[-1], n)):
        if name.startswith("parts/"):
            continue
        lines.append("| `%s` | %s | %s | %.2f |" % (name, report.fmt_time(times12[name]),
                                                  report.fmt_time(times13[name]), times13[name] / times12[name]))
    notes = os.path.join(report.HERE, "STACKS.md")
    if os.path.exists(notes):
        with open(notes, encoding="utf-8") as f:
            lines += ["", f.read().rstrip()]
    lines += ["", "Machine and load: " + "; ".join(
        "%s: %s" % (label, run.get("context", {}).get("load_average", "?"))
        for label, run in (("Debian 12 run", run12), ("Debian 13 run", run13))), ""]
    return lines


def replace_section(path, lines):
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    pattern = re.compile(r"^## %s\n.*?(?=^## |\Z)" % re.escape(TITLE), re.M | re.S)
    block = "\n".join(lines) + "\n"
    if pattern.search(text):
        text = pattern.sub(lambda _: block, text)
    else:
        text = text.rstrip("\n") + "\n\n" + block
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--debian12", required=True)
    parser.add_argument("--debian13", required=True)
    parser.add_argument("--out", default=os.path.join(report.HERE, "RESULTS.md"))
    args = parser.parse_args()
    with open(args.debian12, encoding="utf-8") as f:
        run12 = json.load(f)
    with open(args.debian13, encoding="utf-8") as f:
        run13 = json.load(f)
    replace_section(args.out, section(run12, run13, args.debian12, args.debian13))


if __name__ == "__main__":
    main()
