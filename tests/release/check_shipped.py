#!/usr/bin/env python3
"""Checks a release package's bill of materials against the files the
package holds, read from the packed file itself (a .zip, a .tar.gz or a
.deb), as a user receives it:

- the bill is valid against the SPDX 2.3 schema;
- every file the package ships but the bill itself is named, by its path
  as installed (./bin/jwtgen in an archive's top directory, ./usr/bin/jwtgen
  in a .deb), with the SHA-1 and SHA-256 of the bytes packed, and is
  contained (CONTAINS) in the package the document describes;
- every file that package is said to contain is shipped.

  check_shipped.py --schema SCHEMA PACKAGE BILL [PACKAGE BILL...]

BILL: where the bill of materials is in the package, as installed
(share/doc/jwtgen/jwtgen.spdx.json). check_archive.py uses the same checks
for the Windows zip.
"""
import argparse
import hashlib
import io
import json
import os
import subprocess
import sys
import tarfile
import zipfile


def import_jsonschema():
    """Debian's python3-jsonschema serves the system's interpreter; a Python
    of the user's own found first on the PATH may lack it, so the check is
    run again under the system's."""
    try:
        import jsonschema
        return jsonschema
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system] + sys.argv)
        raise


def schema_problems(jsonschema, sbom, schema_path, label):
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    return [f"{label} against the SPDX 2.3 schema: {error.message} at {list(error.absolute_path)}"
            for error in sorted(validator.iter_errors(sbom), key=str)]


def digests(data):
    return {"SHA1": hashlib.sha1(data).hexdigest(), "SHA256": hashlib.sha256(data).hexdigest()}


def shipped_problems(sbom, shipped, label):
    """shipped: the package's files but the bill, {"./path": bytes}."""
    described = set(sbom.get("documentDescribes", []))
    described |= {r["relatedSpdxElement"] for r in sbom.get("relationships", [])
                  if r["spdxElementId"] == "SPDXRef-DOCUMENT" and r["relationshipType"] == "DESCRIBES"}
    contained = {r["relatedSpdxElement"] for r in sbom.get("relationships", [])
                 if r["spdxElementId"] in described and r["relationshipType"] == "CONTAINS"}
    listed = {f["fileName"]: f for f in sbom.get("files", [])}
    problems = []
    for name, data in sorted(shipped.items()):
        entry = listed.get(name)
        if entry is None:
            problems.append(f"{label} does not name the shipped {name}")
            continue
        sums = {c["algorithm"]: c["checksumValue"] for c in entry.get("checksums", [])}
        wanted = digests(data)
        if {algorithm: sums.get(algorithm) for algorithm in wanted} != wanted:
            problems.append(f"{label} gives the shipped {name} the checksums {sums}, not its bytes' {wanted}")
        if entry["SPDXID"] not in contained:
            problems.append(f"{label} does not say that the package it describes contains {name}")
    for entry in sbom.get("files", []):
        if entry["SPDXID"] in contained and entry["fileName"] not in shipped:
            problems.append(f"{label} names {entry['fileName']} as contained, which is not shipped")
    return problems


def below_top(files):
    """An archive's files below its one top directory, {"./path": bytes},
    and what is wrong when it has more than one."""
    tops = {name.split("/", 1)[0] for name in files}
    problem = None if len(tops) == 1 else f"holds {sorted(tops)}, not one top directory"
    return {"./" + name.split("/", 1)[1]: data for name, data in files.items() if "/" in name}, problem


def read_zip(path):
    with zipfile.ZipFile(path) as z:
        return {name: z.read(name) for name in z.namelist() if not name.endswith("/")}, None


def read_tar(fileobj):
    """The regular files of a tar by their names, and what is wrong when it
    holds anything but files and directories (a link the bill could not
    name by its bytes)."""
    with tarfile.open(fileobj=fileobj) as t:
        members = t.getmembers()
        files = {m.name: t.extractfile(m).read() for m in members if m.isfile()}
    others = [m.name for m in members if not (m.isfile() or m.isdir())]
    return files, f"holds entries that are neither files nor directories: {others}" if others else None


def read_package(path):
    """The files a package ships by their installed paths, {"./path": bytes}:
    below an archive's top directory, as dpkg installs a .deb's."""
    if path.endswith(".deb"):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True, capture_output=True).stdout
        files, problem = read_tar(io.BytesIO(data))
        return {name if name.startswith("./") else "./" + name: data for name, data in files.items()}, problem
    if path.endswith(".zip"):
        files, problem = read_zip(path)
    else:
        with open(path, "rb") as f:
            files, problem = read_tar(f)
    files, top_problem = below_top(files)
    return files, problem or top_problem


def package_problems(jsonschema, schema_path, path, bill):
    """Everything wrong with the bill of materials of one package."""
    label = f"{os.path.basename(path)}'s {bill}"
    files, problem = read_package(path)
    problems = [f"{os.path.basename(path)} {problem}"] if problem else []
    own = "./" + bill
    if own not in files:
        return problems + [f"{os.path.basename(path)} holds no {bill}"]
    sbom = json.loads(files.pop(own))
    return problems + schema_problems(jsonschema, sbom, schema_path, label) + \
        shipped_problems(sbom, files, label)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--schema", required=True)
    parser.add_argument("pairs", nargs="+", metavar="PACKAGE BILL")
    args = parser.parse_args()
    if len(args.pairs) % 2:
        parser.error("give each package with the path of its bill of materials")
    jsonschema = import_jsonschema()
    problems = []
    for path, bill in zip(args.pairs[::2], args.pairs[1::2]):
        problems += package_problems(jsonschema, args.schema, path, bill)
    for problem in problems:
        print("FAIL", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
