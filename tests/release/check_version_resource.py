#!/usr/bin/env python3
"""Reads the VERSIONINFO resource of a PE file, as Windows' file properties
show it, and checks its fields.

  check_version_resource.py FILE VERSION ORIGINAL_FILENAME

FileVersion and ProductVersion, both as text and as the fixed numbers,
must be VERSION; ProductName jwtgen; LegalCopyright a copyright of the
jwtgen developers; OriginalFilename ORIGINAL_FILENAME; FileDescription
names the file's bitness ("32-bit" in a PE32 file, "64-bit" in a PE32+
one), so that a user who ships both can tell them apart.
"""
import struct
import sys

RT_VERSION = 16
RESOURCE_DIRECTORY = 2
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a PE file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        self.bits = 64 if magic == 0x20B else 32
        directories = optional + (96 if magic == 0x10B else 112)
        self.resources_rva = struct.unpack_from("<I", data, directories + 8 * RESOURCE_DIRECTORY)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} is in no section")

    def directory_entries(self, at):
        named, numbered = struct.unpack_from("<12xHH", self.data, at)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
            yield name, target

    def version_resource(self):
        if not self.resources_rva:
            raise ValueError("no resource directory")
        base = self.offset(self.resources_rva)
        for name, target in self.directory_entries(base):
            if name == RT_VERSION and target & 0x80000000:
                # type -> name -> language -> data entry: the first of each.
                node = base + (target & 0x7FFFFFFF)
                for _ in range(2):
                    target = next(self.directory_entries(node))[1]
                    node = base + (target & 0x7FFFFFFF)
                rva, size = struct.unpack_from("<II", self.data, node)
                at = self.offset(rva)
                return self.data[at:at + size]
        raise ValueError("no VERSIONINFO resource")


def align(n):
    return (n + 3) & ~3


def parse_block(data, at):
    """One VS_VERSIONINFO-style node: (key, value bytes or text, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = align(key_end + 2)
    if kind == 1:  # text: the length counts UTF-16 units
        raw = data[value_at:value_at + 2 * value_length]
        value = raw.decode("utf-16-le").rstrip("\0")
        value_end = value_at + 2 * value_length
    else:
        value = data[value_at:value_at + value_length]
        value_end = value_at + value_length
    children = []
    child = align(value_end)
    while child < end:
        node = parse_block(data, child)
        children.append(node)
        child = align(node[3])
    return key, value, children, end


def read_fields(path):
    with open(path, "rb") as f:
        image = Image(f.read())
    resource = image.version_resource()
    key, fixed, children, _ = parse_block(resource, 0)
    if key != "VS_VERSION_INFO":
        raise ValueError(f"the resource is {key!r}, not VS_VERSION_INFO")
    signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", fixed)
    if signature != FIXED_FILE_INFO_SIGNATURE:
        raise ValueError("no VS_FIXEDFILEINFO")
    numbers = lambda high, low: f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    fields = {"fixed FileVersion": numbers(ms, ls), "fixed ProductVersion": numbers(pms, pls),
              "bits": image.bits}
    for name, _, tables, _ in children:
        if name == "StringFileInfo":
            for _, _, strings, _ in tables:
                fields.update((k, v) for k, v, _, _ in strings)
    return fields


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    path, version, original = argv[1:]
    fields = read_fields(path)
    for name in sorted(fields):
        print(f"{path}: {name} = {fields[name]}")
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "fixed FileVersion": version + ".0",
        "fixed ProductVersion": version + ".0",
        "ProductName": "jwtgen",
        "OriginalFilename": original,
    }
    wrong = [f"{k} is {fields.get(k)!r}, not {v!r}" for k, v in expected.items() if fields.get(k) != v]
    copyright_text = fields.get("LegalCopyright", "")
    if "Copyright" not in copyright_text or "jwtgen developers" not in copyright_text:
        wrong.append(f"LegalCopyright is {copyright_text!r}")
    description = fields.get("FileDescription", "")
    if f"{fields['bits']}-bit" not in description:
        wrong.append(f"FileDescription {description!r} does not say {fields['bits']}-bit")
    for line in wrong:
        print(f"FAIL {path}: {line}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
