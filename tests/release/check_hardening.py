#!/usr/bin/env python3
"""Reads built binaries and checks the hardening they were built with.

  check_hardening.py elf [--fortify] [--cet endbr64|endbr32] FILE...
  check_hardening.py pe [--machine i386|amd64] FILE...

ELF (Linux): the stack protector's __stack_chk_fail imported, with
--fortify at least one fortified __*_chk call imported, with --cet the
given branch-target instruction at many function entries, a GNU_RELRO
segment with BIND_NOW (full RELRO), and a GNU_STACK segment without the
execute bit.

PE (MinGW): DllCharacteristics with DYNAMIC_BASE and NX_COMPAT, read from
the optional header, and for a 64-bit (PE32+) file HIGH_ENTROPY_VA too; with
--machine, the file header's machine (i386 for 32-bit x86, amd64 for x64);
and the stack protector linked in: its __stack_chk_fail and
__stack_chk_guard among the symbols and called from the code. Give the
unstripped build, not the archive's stripped copy.
"""
import re
import struct
import subprocess
import sys

IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA = 0x0020
IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE = 0x0040
IMAGE_DLLCHARACTERISTICS_NX_COMPAT = 0x0100
PE32_PLUS = 0x20B
MACHINES = {"i386": 0x014C, "amd64": 0x8664}
# Far fewer than a protected binary has (the module has over a hundred),
# far more than the two of an unprotected one's start files.
MIN_BRANCH_TARGETS = 50
# Functions with arrays on the stack, in the project's own code alone.
MIN_PROTECTED_CALLS = 10

failures = []


def fail(path, what):
    failures.append(f"{path}: {what}")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def check_elf(path, fortify, cet):
    imported = set()
    for line in run("readelf", "--dyn-syms", "-W", path).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND":
            imported.add(fields[7].split("@")[0])
    if "__stack_chk_fail" not in imported:
        fail(path, "imports no __stack_chk_fail (no stack protector)")
    fortified = sorted(n for n in imported if re.fullmatch(r"__\w+_chk", n) and n != "__stack_chk_fail")
    if fortify and not fortified:
        fail(path, "imports no fortified __*_chk call (_FORTIFY_SOURCE)")

    segments = run("readelf", "--program-headers", "-W", path)
    if not re.search(r"^\s*GNU_RELRO\s", segments, re.M):
        fail(path, "has no GNU_RELRO segment")
    stack = re.search(r"^\s*GNU_STACK\s.*?\s(R?W?E?)\s+0x[0-9a-f]+\s*$", segments, re.M)
    if not stack:
        fail(path, "has no GNU_STACK segment (its stack would be executable)")
    elif "E" in stack.group(1):
        fail(path, "has an executable stack")
    dynamic = run("readelf", "--dynamic", "-W", path)
    if not re.search(r"\(FLAGS\)\s.*BIND_NOW|\(FLAGS_1\)\s.*\bNOW\b", dynamic):
        fail(path, "binds lazily (no BIND_NOW: RELRO is partial)")

    if cet:
        count = sum(1 for line in run("objdump", "-d", "--no-show-raw-insn", path).splitlines()
                    if line.rstrip().endswith("\t" + cet) or line.rstrip().endswith(" " + cet))
        if count < MIN_BRANCH_TARGETS:
            fail(path, f"has {count} {cet} instructions (-fcf-protection marks every indirect branch target)")
        print(f"{path}: {count} {cet}, fortified calls {', '.join(fortified) or 'none'}")


def pe_headers(path):
    """The file header's machine, the optional header's magic, and its
    DllCharacteristics."""
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        raise ValueError("not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    machine = struct.unpack_from("<H", data, pe + 4)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic not in (0x10B, PE32_PLUS):
        raise ValueError(f"unknown optional header magic {magic:#x}")
    # DllCharacteristics sits at offset 70 in both PE32 and PE32+.
    return machine, magic, struct.unpack_from("<H", data, optional + 70)[0]


def check_pe(path, objdump, machine_name):
    machine, magic, flags = pe_headers(path)
    if machine_name and machine != MACHINES[machine_name]:
        fail(path, f"its machine is {machine:#06x}, not {machine_name} ({MACHINES[machine_name]:#06x})")
    wanted = [(IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE"),
              (IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT")]
    if magic == PE32_PLUS:
        wanted.append((IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA"))
    for bit, name in wanted:
        if not flags & bit:
            fail(path, f"DllCharacteristics {flags:#06x} lacks {name}")
    symbols = run(objdump, "-t", path)
    for name in ("__stack_chk_fail", "__stack_chk_guard"):
        if not re.search(r"\s_?" + name + r"$", symbols, re.M):
            fail(path, f"has no {name} (no stack protector)")
    calls = len(re.findall(r"call\s.*<_?__stack_chk_fail>", run(objdump, "-d", path)))
    if calls < MIN_PROTECTED_CALLS:
        fail(path, f"calls __stack_chk_fail from {calls} places only")
    # Linked in: a libssp-0.dll beside the DLL is not shipped.
    if re.search(r"DLL Name:\s*libssp", run(objdump, "-p", path), re.I):
        fail(path, "imports libssp's DLL instead of carrying the stack protector")
    print(f"{path}: DllCharacteristics {flags:#06x}, {calls} calls of __stack_chk_fail")


def main(argv):
    kind, rest = argv[1], argv[2:]
    fortify, cet, objdump, machine = False, None, "objdump", None
    files = []
    while rest:
        arg = rest.pop(0)
        if arg == "--fortify":
            fortify = True
        elif arg == "--cet":
            cet = rest.pop(0)
        elif arg == "--objdump":
            objdump = rest.pop(0)
        elif arg == "--machine":
            machine = rest.pop(0)
            if machine not in MACHINES:
                print(__doc__, file=sys.stderr)
                return 2
        else:
            files.append(arg)
    if not files:
        print(__doc__, file=sys.stderr)
        return 2
    for path in files:
        if kind == "elf":
            check_elf(path, fortify, cet)
        else:
            check_pe(path, objdump, machine)
    for line in failures:
        print("FAIL", line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
