#!/usr/bin/env python3
"""Writes the release's sources archive: the exact source files of the
named dependencies that were built into it (the Debian source package's
files, as the dependency prefix's manifest names them with their SHA-256),
and the patches of ours applied to them, so that an offer of the source
(libjwt's MPL-2.0) lasts as long as the release does.

  sources_zip.py --manifest PREFIX/share/jwtgen-deps/sources --package libjwt
                 --search DIR [--search DIR...] --patches scripts/patches
                 --top jwtgen-1.0.0-sources --out jwtgen-1.0.0-sources.zip

Each file is looked up by name under the --search directories (the
dependency cache's downloads) and must have the manifest's SHA-256: a file
that differs, or that none of them holds, stops the run naming it. The
archive is written in the order of its names; normalise_zip.py dates its
entries afterwards.
"""
import argparse
import hashlib
import os
import sys
import zipfile


def read_manifest(path, packages):
    """(package, file name, sha256, kind) for each source and patch line."""
    wanted = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "source" and fields[1] in packages:
                wanted.append((fields[1], fields[6], fields[2], "source"))
            elif fields[0] == "patch" and fields[1] in packages:
                wanted.append((fields[1], fields[4], fields[2], "patch"))
    return wanted


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def find(name, sha256, directories):
    """The first file called name under the directories with that digest."""
    seen = []
    for directory in directories:
        for root, _, files in sorted(os.walk(directory)):
            if name in files:
                path = os.path.join(root, name)
                if sha256_of(path) == sha256:
                    return path
                seen.append(path)
    if seen:
        sys.exit(f"sources_zip: {', '.join(seen)} differ from the manifest's SHA-256 of {name}")
    sys.exit(f"sources_zip: no {name} under {', '.join(directories)}; run scripts/build-deps.sh again")


def notice(wanted):
    lines = ["The source of the libraries built into this release, as built:\n\n"]
    what = {"source": "of the Debian source package", "patch": "our patch, applied after Debian's"}
    for package, name, sha256, kind in wanted:
        lines.append(f"{package}/{name}  sha256 {sha256}  ({what[kind]})\n")
    lines.append("\nUnpack a Debian source package with `dpkg-source -x` on its .dsc, then apply our patches "
                 "with `patch -p1`.\n")
    return "".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--package", action="append", required=True)
    parser.add_argument("--search", action="append", required=True)
    parser.add_argument("--patches", required=True, help="our patches, one directory per package")
    parser.add_argument("--top", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    wanted = read_manifest(args.manifest, set(args.package))
    for package in args.package:
        if not any(entry[0] == package and entry[3] == "source" for entry in wanted):
            sys.exit(f"sources_zip: {args.manifest} names no source of {package}")
    entries = {f"{args.top}/README.txt": notice(wanted).encode("utf-8")}
    for package, name, sha256, kind in wanted:
        directories = args.search if kind == "source" else [os.path.join(args.patches, package)]
        with open(find(name, sha256, directories), "rb") as f:
            entries[f"{args.top}/{package}/{name}"] = f.read()
    temporary = args.out + ".tmp"
    with zipfile.ZipFile(temporary, "w") as target:
        for name in sorted(entries):
            target.writestr(name, entries[name])
    os.replace(temporary, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
