#!/usr/bin/env python3
"""Writes a release's bill of materials (SPDX 2.3, JSON) and the notice of
where the sources of its libraries can be had.

  sbom.py --manifest PREFIX/share/jwtgen-deps/sources --licenses PREFIX/share/licenses
          --name jwtgen-1.0.0-win32 --version 1.0.0 --source-dir CLONE [--platform linux]
          --runtime gcc-runtime=DEBIAN_PACKAGE ... --mingw-copyright COPYRIGHT
          [--reversed-patch openssl=pic.patch] --sbom OUT.spdx.json --sources OUT.txt
  sbom.py --add-shipped-files STAGED/.../jwtgen.spdx.json STAGED
          (at packing: every staged file added with its checksums, named
          ./PATH relative to STAGED, as installed)

The libraries built from source come from the manifest scripts/build-deps.sh
writes: each with its version, the Debian source package and revision of
every file used and their checksums, and the project's own patches. The
compiler's and MinGW's runtime pieces come from the machine's Debian
packages, as dpkg knows them. Everything written depends only on the
inputs, so that two builds of one commit write the same bytes.
"""
import argparse
import datetime
import hashlib
import io
import json
import os
import subprocess
import sys
import uuid

# What no manifest says of each component: its licence, what it is, who
# wrote it and where it lives upstream. Debian supplies every piece built or
# taken here; the upstream project is its originator.
import source_stamp

COMPONENTS = {
    "jwtgen": ("MIT", "{programs}: JSON Web Tokens for {platform} hosts",
               "Organization: the jwtgen developers", None),
    "openssl": ("Apache-2.0", "OpenSSL's libcrypto, linked in statically",
                "Organization: OpenSSL Software Foundation", "https://www.openssl.org/"),
    "jansson": ("MIT", "Jansson, linked in statically",
                "Organization: the Jansson developers", "https://digip.org/jansson/"),
    "libjwt": ("MPL-2.0", "libjwt, linked in statically",
               "Organization: the libjwt developers", "https://github.com/benmcollins/libjwt"),
    "libb64": ("LicenseRef-libb64", "libb64, the base64 code of Debian's libjwt, linked in statically",
               "Organization: the libb64 developers", "https://libb64.sourceforge.net/"),
    "gcc-runtime": ("GPL-3.0-or-later WITH GCC-exception-3.1",
                    "GCC's runtime libraries linked in: libstdc++, libgcc, libgcc_eh, libssp",
                    "Organization: GNU Project", "https://gcc.gnu.org/"),
    "mingw-w64-runtime": ("ZPL-2.1 AND LicenseRef-mingw-w64-public-domain AND LicenseRef-Lucent "
                          "AND LicenseRef-David-Gay",
                          "the MinGW-w64 C runtime start-up code, mingwex (with its gdtoa number "
                          "conversions and printf formatting) and the import libraries",
                          "Organization: the MinGW-w64 project", "https://www.mingw-w64.org/"),
    "winpthreads": ("MIT AND BSD-3-Clause", "MinGW-w64's winpthreads, linked in statically",
                    "Organization: the MinGW-w64 project", "https://www.mingw-w64.org/"),
}
SUPPLIER = "Organization: Debian"
# The shipped module and command of each platform, as the release names them.
PROGRAMS = {"windows": ("jwtgen.dll and jwtgen.exe", "Windows"), "linux": ("libjwtgen.so and jwtgen", "Linux")}
# The licence texts the identifiers above stand for: a file of the licences
# directory, or a licence paragraph of Debian's copyright file of MinGW-w64.
EXTRACTED = {
    "LicenseRef-libb64": ("libb64 public domain dedication", "libb64/LICENSE", None),
    "LicenseRef-mingw-w64-public-domain": (
        "mingw-w64 runtime public domain dedication", None, None),
    "LicenseRef-Lucent": ("Lucent Technologies licence of gdtoa and mingw_pformat",
                          "mingw-w64-runtime/copyright", "Lucent"),
    "LicenseRef-David-Gay": ("David M. Gay's licence of gdtoa's qnan.c and strtodnrp.c",
                             "mingw-w64-runtime/copyright", "David-Gay"),
}
MINGW_PUBLIC_DOMAIN = ("The mingw-w64 runtime's start-up files carry this notice: "
                       "This file has no copyright assigned and is placed in the Public Domain. "
                       "See licenses/mingw-w64-runtime/copyright in the archive.")


def debian_licence_paragraph(path, name):
    """The text of a "License: NAME" paragraph of a Debian copyright file."""
    text, inside = [], False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if inside:
                if not line.startswith(" "):
                    break
                text.append("" if line.strip() == "." else line[1:])
            elif line == f"License: {name}" and not text:
                inside = True
    if not text:
        raise SystemExit(f"{path} has no licence paragraph {name}")
    return "\n".join(text) + "\n"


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
    # The prefix's manifest beside it says whether each is the locked revision.
    state_file = os.path.join(os.path.dirname(path), "manifest")
    if os.path.exists(state_file):
        with open(state_file, encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if len(fields) == 5 and fields[0] in packages and fields[4] in ("locked", "UNLOCKED"):
                    packages[fields[0]]["lock"] = fields[4]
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
    if kind.split("+")[0] == "debian":
        return (f"Debian source package {named(files)}, unpacked by dpkg-source with Debian's patches "
                "applied in the order of its debian/patches/series")
    if patches:
        return (f"the upstream release tarball of Debian source package {named(tarballs)}, with those "
                f"patches of Debian source package {named(patches)} that still apply")
    return f"the upstream release tarball of Debian source package {named(tarballs)}, without Debian's patches"


def patches_text(pkg, own, args):
    """How the patches are applied, in order."""
    steps = []
    reversed_patches = [r.split("=", 1)[1] for r in args.reversed_patch if r.split("=", 1)[0] == pkg]
    for name in reversed_patches:
        steps.append(f"Debian's {name} taken back (applied reversed, patch -R) for this target")
    for patch in own:
        steps.append(f"the project's own {patch['file']} applied after Debian's (patch -p1)")
    return "".join(f"; then {step}" for step in steps)


def lock_text(info):
    """Whether the revision is the one scripts/deps.lock holds."""
    state = info.get("lock")
    if state == "locked":
        return f"the revision {info['version']} locked in scripts/deps.lock"
    if state:
        return f"NOT the revision locked in scripts/deps.lock: built from {info['version']}"
    return None


def add_shipped_files(sbom_path, root):
    """Every file of the staged archive tree but the bill itself, with its
    checksums, contained in the top package."""
    with open(sbom_path, encoding="utf-8") as f:
        doc = json.load(f)
    own = os.path.relpath(sbom_path, root).replace(os.sep, "/")
    top = doc["documentDescribes"][0] if doc.get("documentDescribes") else "SPDXRef-Package-jwtgen"
    doc["files"] = [f for f in doc["files"] if not f["SPDXID"].startswith("SPDXRef-Shipped-")]
    doc["relationships"] = [r for r in doc["relationships"]
                            if not r["relatedSpdxElement"].startswith("SPDXRef-Shipped-")]
    names = []
    for directory, _, filenames in os.walk(root):
        for name in filenames:
            names.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/"))
    for n, name in enumerate(sorted(n for n in names if n != own)):
        with open(os.path.join(root, name), "rb") as f:
            data = f.read()
        ident = f"SPDXRef-Shipped-{n}"
        doc["files"].append({
            "SPDXID": ident,
            "fileName": f"./{name}",
            "checksums": [{"algorithm": "SHA1", "checksumValue": hashlib.sha1(data).hexdigest()},
                          {"algorithm": "SHA256", "checksumValue": hashlib.sha256(data).hexdigest()}],
            "comment": "shipped in the archive",
        })
        doc["relationships"].append({"spdxElementId": top, "relationshipType": "CONTAINS",
                                     "relatedSpdxElement": ident})
    write_if_changed(sbom_path, json.dumps(doc, indent=2, ensure_ascii=False) + "\n")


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
        "supplier": COMPONENTS["jwtgen"][2],
        "downloadLocation": "NOASSERTION",
        "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                          "referenceLocator": f"pkg:generic/jwtgen@{args.version}"}],
        "filesAnalyzed": False,
        "sourceInfo": f"built from commit {args.commit}",
        "licenseConcluded": COMPONENTS["jwtgen"][0],
        "licenseDeclared": COMPONENTS["jwtgen"][0],
        "copyrightText": "Copyright (c) the jwtgen developers",
        "description": COMPONENTS["jwtgen"][1].format(programs=PROGRAMS[args.platform][0],
                                                       platform=PROGRAMS[args.platform][1]),
        "originator": COMPONENTS["jwtgen"][2],
        "primaryPackagePurpose": "LIBRARY",
    })
    doc["relationships"].append(
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": top})

    def add_package(name, version, source_info, purl, comment=None):
        ident = "SPDXRef-Package-" + spdx_id(name)
        licence, description, originator, homepage = COMPONENTS[name]
        package = {
            "SPDXID": ident,
            "name": name,
            "versionInfo": version,
            "supplier": SUPPLIER,
            "originator": originator,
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
        if homepage:
            package["homepage"] = homepage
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
        ident = add_package(pkg, upstream(info["version"]),
                            origin_text(pkg, info["kind"], files) + patches_text(pkg, patches.get(pkg, []), args),
                            purl, lock_text(info))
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

    for licence_id, (name, path, paragraph) in sorted(EXTRACTED.items()):
        if paragraph and not args.mingw_copyright:
            continue  # a licence of the MinGW runtime, which only the DLLs link in
        if paragraph:
            text = debian_licence_paragraph(args.mingw_copyright, paragraph) + \
                f"(licenses/{path} in the archive, paragraph License: {paragraph})"
        elif path:
            with open(f"{args.licenses}/{path}", encoding="utf-8", errors="replace") as f:
                text = f.read()
        else:
            text = MINGW_PUBLIC_DOMAIN
        doc["hasExtractedLicensingInfos"].append({"licenseId": licence_id, "name": name, "extractedText": text})

    write_if_changed(args.sbom, json.dumps(doc, indent=2, ensure_ascii=False) + "\n")

    write_if_changed(args.sources, sources_notice(packages, sources, patches, args.commit,
                                                  PROGRAMS[args.platform][0]))


def sources_notice(packages, sources, patches, commit, programs):
    """SOURCES.txt: where the sources of the libraries inside can be had."""
    f = io.StringIO()
    f.write(f"Where the sources of the libraries inside {programs} can be had\n\n")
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
    if len(sys.argv) == 4 and sys.argv[1] == "--add-shipped-files":
        add_shipped_files(sys.argv[2], sys.argv[3])
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--licenses", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--source-dir", required=True, help="the clone, asked for its commit and its time")
    parser.add_argument("--platform", choices=sorted(PROGRAMS), default="windows",
                        help="whose module and command the release ships")
    parser.add_argument("--runtime", action="append", default=[])
    parser.add_argument("--reversed-patch", action="append", default=[],
                        help="PACKAGE=PATCH: one of Debian's patches taken back for this target")
    parser.add_argument("--mingw-copyright",
                        help="Debian's copyright file of the MinGW-w64 runtime linked in (the DLLs)")
    parser.add_argument("--sbom", required=True)
    parser.add_argument("--sources", required=True)
    args = parser.parse_args()
    args.commit, args.epoch = commit_and_time(args.source_dir)
    build(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
