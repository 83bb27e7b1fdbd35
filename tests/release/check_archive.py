#!/usr/bin/env python3
"""Checks the Windows archive as a user receives it.

  check_archive.py --archive ZIP --sums SHA256SUMS --schema SCHEMA --work DIR
                   --deps-prefix DIR --map PROGRAM.map...

- SHA256SUMS beside the archive names it with its SHA-256.
- The archive holds one top directory with LICENSE (MIT), and for every
  component whose code the linker put into jwtgen.dll or jwtgen.exe (read
  from the link maps, not from a list) the licence texts under licenses/.
- jwtgen.spdx.json is valid against the SPDX 2.3 schema, and names every
  linked component with its version and licence; each library built from
  source with the Debian source package and revision and the SHA-256 of
  each source file it was made from, as the dependency prefix's manifest
  has them.
- SOURCES.txt says where libjwt's source can be had (MPL-2.0): its Debian
  source package and version.
- What a scanner reads: every package has a supplier and a package URL
  (pkg:deb/debian/NAME@REVISION?arch=source for the Debian source packages
  built, with the manifest's revision); every file the archive holds but
  the bill itself is named with its SHA-1 and SHA-256, read from the packed
  zip (check_shipped.py, as for the Linux packages); every LicenseRef
  used has its text; every licences/ path the bill names is in the archive;
  the project's own patches are said to be applied after Debian's.
- The sources archive beside it (--sources), also named in SHA256SUMS,
  holds each of libjwt's source files and our patches of it with the
  manifest's SHA-256.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

import check_shipped
from link_map import BUILT_FROM_SOURCE, component_of, linked_inputs

failures = []


def fail(text):
    failures.append(text)
    print("FAIL", text)


def check_sums(archive, sums):
    with open(archive, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(sums, encoding="ascii") as f:
        lines = f.read().splitlines()
    if f"{digest}  {os.path.basename(archive)}" not in lines:
        fail(f"{sums} does not give {os.path.basename(archive)} its SHA-256 {digest}: {lines}")


def check_sources(archive, sources, patches):
    """Every source file and patch of libjwt in the sources archive, whole."""
    with zipfile.ZipFile(archive) as z:
        held = {os.path.basename(name): hashlib.sha256(z.read(name)).hexdigest()
                for name in z.namelist() if name.split("/")[-2:-1] == ["libjwt"]}
    wanted = sources.get("libjwt", []) + patches.get("libjwt", [])
    if not sources.get("libjwt"):
        fail("the manifest names no source of libjwt")
    for entry in wanted:
        if held.get(entry["file"]) != entry["sha256"]:
            fail(f"{os.path.basename(archive)} lacks libjwt/{entry['file']} with SHA-256 {entry['sha256']}")


def unpack(archive, work):
    shutil.rmtree(work, ignore_errors=True)
    with zipfile.ZipFile(archive) as z:
        z.extractall(work)
    tops = os.listdir(work)
    if len(tops) != 1:
        fail(f"the archive holds {tops}, not one top directory")
    return os.path.join(work, tops[0])


def read_manifest(path):
    """The sources and the project's own patches of each library."""
    sources, patches = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "source":
                sources.setdefault(fields[1], []).append(
                    {"sha256": fields[2], "debian": fields[4], "debian_version": fields[5], "file": fields[6]})
            elif fields[0] == "patch":
                patches.setdefault(fields[1], []).append({"sha256": fields[2], "file": fields[4]})
    return sources, patches


def check_sbom(root, manifest, own_patches, components):

    with open(os.path.join(root, "jwtgen.spdx.json"), encoding="utf-8") as f:
        sbom = json.load(f)

    packages = {p["name"]: p for p in sbom.get("packages", [])}
    files = {f["SPDXID"]: f for f in sbom.get("files", [])}
    generated, applied = {}, {}
    for r in sbom.get("relationships", []):
        if r["relationshipType"] == "GENERATED_FROM":
            generated.setdefault(r["spdxElementId"], []).append(files.get(r["relatedSpdxElement"]))
        elif r["relationshipType"] == "PATCH_APPLIED":
            applied.setdefault(r["relatedSpdxElement"], []).append(files.get(r["spdxElementId"]))
    for name in sorted(components):
        package = packages.get(name)
        if not package:
            fail(f"the bill of materials does not name {name}, which is linked in")
            continue
        if not package.get("versionInfo"):
            fail(f"the bill of materials gives {name} no version")
        if package.get("licenseDeclared", "NOASSERTION") in ("NOASSERTION", "NONE"):
            fail(f"the bill of materials gives {name} no licence")
        if name not in BUILT_FROM_SOURCE:
            continue
        listed = {}
        for f in generated.get(package["SPDXID"], []):
            sha256 = next((c["checksumValue"] for c in f["checksums"] if c["algorithm"] == "SHA256"), None)
            listed[os.path.basename(f["fileName"])] = (sha256, f.get("comment", ""))
        for source in manifest.get(name, []):
            entry = listed.get(source["file"])
            if not entry or entry[0] != source["sha256"]:
                fail(f"the bill of materials lacks {name}'s source {source['file']} with SHA-256 {source['sha256']}")
            elif f"{source['debian']} {source['debian_version']}" not in entry[1]:
                fail(f"the bill of materials does not name the Debian source package of {source['file']}")
        if not manifest.get(name):
            fail(f"the dependency manifest lists no source of {name}")
        patched = {(os.path.basename(f["fileName"]),
                    next((c["checksumValue"] for c in f["checksums"] if c["algorithm"] == "SHA256"), None))
                   for f in applied.get(package["SPDXID"], [])}
        for patch in own_patches.get(name, []):
            if (patch["file"], patch["sha256"]) not in patched:
                fail(f"the bill of materials lacks the project's patch {patch['file']} of {name}")
    return packages


def check_for_scanners(root, sbom, manifest, own_patches):
    """What a scanner needs of the bill, beyond the schema."""
    for package in sbom.get("packages", []):
        name = package["name"]
        if package.get("supplier", "NOASSERTION") == "NOASSERTION":
            fail(f"the bill of materials names no supplier of {name}")
        purls = [r["referenceLocator"] for r in package.get("externalRefs", []) if r["referenceType"] == "purl"]
        if not purls:
            fail(f"the bill of materials gives {name} no package URL")
        if name in BUILT_FROM_SOURCE:
            revisions = {(s["debian"], s["debian_version"]) for s in manifest.get(name, [])}
            wanted = {f"pkg:deb/debian/{d}@{v}?arch=source" for d, v in revisions}
            if not wanted & set(purls):
                fail(f"{name}'s package URL {purls} is not pkg:deb/debian/ with the built revision {sorted(revisions)}")
            for patch in own_patches.get(name, []):
                if f"{patch['file']} applied after Debian's" not in package.get("sourceInfo", ""):
                    fail(f"the bill of materials does not say how {name}'s {patch['file']} is applied")

    text = json.dumps(sbom)
    declared = {e["licenseId"] for e in sbom.get("hasExtractedLicensingInfos", []) if e.get("extractedText")}
    for used in sorted(set(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", text))):
        if used not in declared:
            fail(f"the bill of materials uses {used} without its text")
    for named in sorted(set(re.findall(r"\blicenses/[A-Za-z0-9._/+-]*[A-Za-z0-9_]", text))):
        if not os.path.exists(os.path.join(root, named)):
            fail(f"the bill of materials names {named}, which the archive does not hold")


def read_licences(node, reader, sbom):
    """The second reader, Debian's spdx-expression-parse under node."""
    environment = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    if not os.path.isdir("/usr/share/nodejs/spdx-expression-parse"):
        fail("node-spdx-expression-parse is not installed (scripts/install-deps.sh installs it)")
        return
    result = subprocess.run([node or "node", reader, sbom], env=environment, capture_output=True, text=True)
    print(result.stdout, end="")
    if result.returncode != 0:
        fail(f"the second reader of the licences fails: {result.stdout.strip()} {result.stderr.strip()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--archive", required=True)
    parser.add_argument("--sums", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--sysroot-libs", default=os.path.join("i686-w64-mingw32", "lib"))
    parser.add_argument("--map", action="append", required=True)
    parser.add_argument("--node", help="node, to run the second reader of the bill's licences")
    parser.add_argument("--licence-reader", help="read_licences.js, the second reader")
    parser.add_argument("--sources", required=True, help="the sources archive beside the archive")
    args = parser.parse_args()

    check_sums(args.archive, args.sums)
    check_sums(args.sources, args.sums)
    check_sources(args.sources, *read_manifest(args.manifest))
    jsonschema = check_shipped.import_jsonschema()  # before any work, as it may start the check again
    root = unpack(args.archive, args.work)

    with open(os.path.join(root, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    if "MIT License" not in licence or "the jwtgen developers" not in licence:
        fail("LICENSE is not the project's MIT licence")

    components = {}
    for map_path in args.map:
        for path in linked_inputs(map_path):
            component = component_of(path, args.sysroot_libs)
            if component is None:
                # Its licence is then unaccounted for.
                fail(f"{os.path.basename(map_path)}: {path} is linked in, and no component is known for it")
            else:
                components.setdefault(component, set()).add(os.path.basename(path))
    for name, inputs in sorted(components.items()):
        print(f"linked: {name}: {' '.join(sorted(inputs))}")
        if name == "jwtgen":
            continue
        texts = os.path.join(root, "licenses", name)
        if not os.path.isdir(texts) or not any(os.path.getsize(os.path.join(texts, f)) for f in os.listdir(texts)):
            fail(f"{name} is linked in ({', '.join(sorted(inputs))}) but licenses/{name}/ has no text")

    manifest, own_patches = read_manifest(args.manifest)
    packages = check_sbom(root, manifest, own_patches, components)
    with open(os.path.join(root, "jwtgen.spdx.json"), encoding="utf-8") as f:
        check_for_scanners(root, json.load(f), manifest, own_patches)
    # Read from the packed zip itself: the bill valid against the schema,
    # every file but the bill named with its checksums, contained in the
    # package the bill describes.
    for problem in check_shipped.package_problems(jsonschema, args.schema, args.archive, "jwtgen.spdx.json"):
        fail(problem)
    if args.licence_reader:
        read_licences(args.node, args.licence_reader, os.path.join(root, "jwtgen.spdx.json"))

    libjwt = packages.get("libjwt", {}).get("sourceInfo", "")
    origin = re.search(r"Debian source package (\S+ \S+),", libjwt)
    with open(os.path.join(root, "SOURCES.txt"), encoding="utf-8") as f:
        notice = f.read()
    if not origin or origin.group(1) not in notice or "Mozilla Public License" not in notice:
        fail("SOURCES.txt does not say which Debian source package libjwt's source is in")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
