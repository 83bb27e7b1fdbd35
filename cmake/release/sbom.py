#!/usr/bin/env python3
"""Writes the Windows archive's bill of materials (SPDX 2.3, JSON) and the
notice of where the sources of its libraries can be had.

  sbom.py --manifest PREFIX/share/jwtgen-deps/sources --licenses PREFIX/share/licenses
          --name jwtgen-1.0.0-win32 --version 1.0.0 --source-dir CLONE
          --runtime gcc-runtime=DEBIAN_PACKAGE ... --sbom OUT.spdx.json --sources OUT.txt

The libraries built from source come from the manifest scripts/build-deps.sh
writes: each with its version, the Debian source package and revision of
every file used and their checksums, and the project's own patches. The
compiler's and MinGW's runtime pieces come from the machine's Debian
packages, as dpkg knows them. Everything written depends only on the
inputs, so that two builds of one commit write the same bytes.
"""
import argparse
import datetime
import io
import json
import os
import subprocess
import sys
import uuid

import source_stamp

# What no manifest says: the licence of each component and what it is.
COMPONENTS = {
    "jwtgen": ("MIT", "jwtgen.dll and jwtgen.exe: JSON Web Tokens for Windows hosts"),
    "openssl": ("Apache-2.0", "OpenSSL's libcrypto, linked in statically"),
    "jansson": ("MIT", "Jansson, linked in statically"),
    "libjwt": ("MPL-2.0", "libjwt, linked in statically"),
    "libb64": ("LicenseRef-libb64", "libb64, the base64 code of Debian's libjwt, linked in statically"),
    "gcc-runtime": ("GPL-3.0-or-later WITH GCC-exception-3.1",
                    "GCC's runtime libraries linked in: libstdc++, libgcc, libgcc_eh, libssp"),
    "mingw-w64-runtime": ("ZPL-2.1 AND LicenseRef-mingw-w64-public-domain",
                          "the MinGW-w64 C runtime start-up code, mingwex and the import libraries"),
    "winpthreads": ("MIT AND BSD-3-Clause", "MinGW-w64's winpthreads, linked in statically"),
}
EXTRACTED = {
    "LicenseRef-libb64": ("libb64 public domain dedication", "libb64/LICENSE"),
    "LicenseRef-mingw-w64-public-domain": (
        "mingw-w64 runtime public domain dedication", None),
}
MINGW_PUBLIC_DOMAIN = ("The mingw-w64 runtime's start-up files carry this notice: "
                       "This file has no copyright assigned and is placed in the Public Domain. "
                       "See licenses/mingw-w64/copyright in the archive.")


def spdx_id(text):
    return "".join(c if c.isalnum() or c in ".-" else "-" for c in text)


def read_manifest(path):
    packages, sources, patches = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "package":
                packages[fields[1]] = {"version": fields[2], "kind": fields[3]}
            elif fields[0] == "source":
                _, pkg, sha256, sha1, deb, debver, name = fields
                sources.setdefault(pkg, []).append(
                    {"sha256": sha256, "sha1": sha1, "debian": deb, "debian_version": debver, "file": name})
            elif fields[0] == "patch":
                _, pkg, sha256, sha1, name = fields
                patches.setdefault(pkg, []).append({"sha256": sha256, "sha1": sha1, "file": name})
    return packages, sources, patches


def upstream(version):
    version = version.split(":", 1)[-1]
    return version.rsplit("-", 1)[0] if "-" in version else version


def debian_package(name):
    out = subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t${source:Version}", name],
        check=True, capture_output=True, text=True).stdout
    version, source, source_version = out.split("\t")
    return version, source, source_version


def origin_text(pkg, kind, files):
    """Which Debian source packages the files are from, in words."""
    def named(chosen):
        return ", ".join(sorted({f"{f['debian']} {f['debian_version']}" for f in chosen if f["debian"] != "-"})) \
            or "no Debian source package"
    tarballs = [f for f in files if ".debian.tar." not in f["file"]]
    patches = [f for f in files if ".debian.tar." in f["file"]]
    if kind == "debian":
        return f"Debian source package {named(files)}, unpacked with its patches"
    if patches:
        return (f"the upstream release tarball of Debian source package {named(tarballs)}, with those "
                f"patches of Debian source package {named(patches)} that still apply")
    return f"the upstream release tarball of Debian source package {named(tarballs)}, without Debian's patches"


def commit_and_time(source_dir):
    """The commit the tree was made from and its time (source_stamp.py), 0
    when the tree has none."""
    commit, epoch = source_stamp.stamp(source_dir)
    return commit, epoch or 0


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build(args):
    packages, sources, patches = read_manifest(args.manifest)
    created = datetime.datetime.fromtimestamp(args.epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    doc = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": args.name,
        "documentNamespace": "urn:uuid:" + str(uuid.uuid5(uuid.NAMESPACE_OID, f"jwtgen/{args.name}/{args.commit}")),
        "creationInfo": {
            "created": created,
            "creators": ["Organization: the jwtgen developers", f"Tool: jwtgen-sbom-{args.version}"],
        },
        "packages": [],
        "files": [],
        "relationships": [],
        "hasExtractedLicensingInfos": [],
    }
    top = "SPDXRef-Package-jwtgen"
    doc["packages"].append({
        "SPDXID": top,
        "name": "jwtgen",
        "versionInfo": args.version,
        "supplier": "Organization: the jwtgen developers",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "sourceInfo": f"built from commit {args.commit}",
        "licenseConcluded": COMPONENTS["jwtgen"][0],
        "licenseDeclared": COMPONENTS["jwtgen"][0],
        "copyrightText": "Copyright (c) the jwtgen developers",
        "description": COMPONENTS["jwtgen"][1],
        "primaryPackagePurpose": "LIBRARY",
    })
    doc["relationships"].append(
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": top})

    def add_package(name, version, source_info, purl, comment=None):
        ident = "SPDXRef-Package-" + spdx_id(name)
        licence, description = COMPONENTS[name]
        package = {
            "SPDXID": ident,
            "name": name,
            "versionInfo": version,
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False,
            "sourceInfo": source_info,
            "licenseConcluded": licence,
            "licenseDeclared": licence,
            "copyrightText": "NOASSERTION",
            "description": description,
            "primaryPackagePurpose": "LIBRARY",
            "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                              "referenceLocator": purl}],
        }
        if comment:
            package["comment"] = comment
        doc["packages"].append(package)
        doc["relationships"].append(
            {"spdxElementId": top, "relationshipType": "STATIC_LINK", "relatedSpdxElement": ident})
        return ident

    def add_file(ident, name, sums, comment):
        doc["files"].append({
            "SPDXID": ident,
            "fileName": name,
            "checksums": [{"algorithm": "SHA1", "checksumValue": sums["sha1"]},
                          {"algorithm": "SHA256", "checksumValue": sums["sha256"]}],
            "comment": comment,
        })

    for pkg in sorted(packages):
        info = packages[pkg]
        files = sources.get(pkg, [])
        debian = [f for f in files if f["debian"] != "-"]
        main = next((f for f in debian if ".orig." in f["file"]), debian[0] if debian else None)
        purl = (f"pkg:deb/debian/{main['debian']}@{main['debian_version']}?arch=source" if main
                else f"pkg:generic/{pkg}@{upstream(info['version'])}")
        ident = add_package(pkg, upstream(info["version"]), origin_text(pkg, info["kind"], files), purl)
        for n, f in enumerate(files):
            file_ident = f"SPDXRef-Source-{spdx_id(pkg)}-{n}"
            add_file(file_ident, f"./sources/{pkg}/{f['file']}", f,
                     f"from Debian source package {f['debian']} {f['debian_version']}")
            doc["relationships"].append(
                {"spdxElementId": ident, "relationshipType": "GENERATED_FROM", "relatedSpdxElement": file_ident})
        for n, f in enumerate(patches.get(pkg, [])):
            file_ident = f"SPDXRef-Patch-{spdx_id(pkg)}-{n}"
            add_file(file_ident, f"./patches/{pkg}/{f['file']}", f, "the project's own patch, applied after Debian's")
            doc["relationships"].append(
                {"spdxElementId": file_ident, "relationshipType": "PATCH_APPLIED", "relatedSpdxElement": ident})

    for runtime in args.runtime:
        name, debian_name = runtime.split("=", 1)
        version, source, source_version = debian_package(debian_name)
        add_package(name, version.split("-")[0],
                    f"Debian binary package {debian_name} {version}, built from Debian source package "
                    f"{source} {source_version}",
                    f"pkg:deb/debian/{source}@{source_version}?arch=source",
                    "taken built from the compiler's Debian package, not built from source here")

    for licence_id, (name, path) in sorted(EXTRACTED.items()):
        if path:
            with open(f"{args.licenses}/{path}", encoding="utf-8", errors="replace") as f:
                text = f.read()
        else:
            text = MINGW_PUBLIC_DOMAIN
        doc["hasExtractedLicensingInfos"].append({"licenseId": licence_id, "name": name, "extractedText": text})

    write_if_changed(args.sbom, json.dumps(doc, indent=2, ensure_ascii=False) + "\n")

    write_if_changed(args.sources, sources_notice(packages, sources, patches, args.commit))


def sources_notice(packages, sources, patches, commit):
    """SOURCES.txt: where the sources of the libraries inside can be had."""
    f = io.StringIO()
    f.write("Where the sources of the libraries inside jwtgen.dll and jwtgen.exe can be had\n\n")
    f.write("Each library was built from Debian's source packages, which Debian's archive\n"
            "keeps; on a Debian system `apt-get source NAME=VERSION` fetches one. The\n"
            "files used, with their SHA-256:\n")
    for pkg in sorted(packages):
        f.write(f"\n{pkg} {upstream(packages[pkg]['version'])}: {origin_text(pkg, packages[pkg]['kind'], sources.get(pkg, []))}\n")
        for s in sources.get(pkg, []):
            f.write(f"  {s['sha256']}  {s['file']}  (Debian source package {s['debian']} {s['debian_version']})\n")
        for p in patches.get(pkg, []):
            f.write(f"  {p['sha256']}  {p['file']}  (the project's own patch, in its source tree)\n")
    f.write("\nlibjwt is under the Mozilla Public License 2.0 (licenses/libjwt/LICENSE); the\n"
            "source code of the libjwt inside these files is the one named above.\n"
            f"The project's own source is its commit {commit}.\n")
    return f.getvalue()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--licenses", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source-dir", required=True, help="the clone, asked for its commit and its time")
    parser.add_argument("--runtime", action="append", default=[])
    parser.add_argument("--sbom", required=True)
    parser.add_argument("--sources", required=True)
    args = parser.parse_args()
    args.commit, args.epoch = commit_and_time(args.source_dir)
    build(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
