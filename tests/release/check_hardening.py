#!/usr/bin/env python3
"""Reads built binaries and checks the hardening they were built with.

  check_hardening.py elf [--fortify] [--cet endbr64|endbr32] FILE...
  check_hardening.py pe [--fortify] [--machine i386|amd64] FILE...
  check_hardening.py archives [--nm NM] [--cet any] LIBRARY.a...
  check_hardening.py linked --map FILE.map [--objdump OBJDUMP]
                            [--sysroot-libs DIR] [--require COMPONENT]... FILE

ELF (Linux): the stack protector's __stack_chk_fail imported, with
--fortify at least one fortified __*_chk call imported, with --cet the
given branch-target instruction at many function entries, a GNU_RELRO
segment with BIND_NOW (full RELRO), and a GNU_STACK segment without the
execute bit.

PE (MinGW): DllCharacteristics with DYNAMIC_BASE and NX_COMPAT, read from
the optional header, and for a 64-bit (PE32+) file HIGH_ENTROPY_VA too; with
--machine, the file header's machine (i386 for 32-bit x86, amd64 for x64);
and the stack protector linked in: its __stack_chk_fail and
__stack_chk_guard among the symbols and called from the code; with
--fortify, fortified __*_chk calls (_FORTIFY_SOURCE) called from the code
and carried in the file. Give the unstripped build, not the archive's
stripped copy.

Archives (the dependency prefix's static libraries, linked into the module):
each has objects that call the stack protector's __stack_chk_fail, which
only objects compiled with it do (the count is printed), but for a library
with nothing the protector guards (NOTHING_TO_PROTECT); with --cet, every
object of an ELF archive marked for indirect branch tracking (IBT), which
only -fcf-protection marks.

Linked (the module as linked, with the link's map beside it): the functions
that call __stack_chk_fail, and those that call a fortified __*_chk, counted
per component they come from, which the map says (the section each call
lies in, and the input it was taken from): ours and each library built from
source must have protected functions, but for a library with nothing the
protector guards; each --require component must have code in the file; and
every such call must lie in a section the map places (else the map is not
this file's). The counts are printed.
"""
import bisect
import os
import re
import struct
import subprocess
import sys

from link_map import BUILT_FROM_SOURCE, LIBRARIES, code_sections, component_of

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

# Libraries none of whose functions the strong stack protector guards: no
# array on the stack, no local whose address is taken.
NOTHING_TO_PROTECT = {"libb64": "cencode and cdecode work through their callers' buffers"}

# A call, in objdump's disassembly, of the stack protector's failure (on
# 32-bit x86 ELF through glibc's __stack_chk_fail_local; COFF names of 32-bit
# x86 carry one more underscore) or of a fortified function.
FUNCTION_START = re.compile(r"^([0-9a-f]+) <(.+)>:$")
CALL = re.compile(r"^\s*([0-9a-f]+):\s+call\S*\s.*<_*(\w+?)(?:@plt)?>\s*$")
STACK_PROTECTOR = {"stack_chk_fail", "stack_chk_fail_local"}

failures = []


def fail(path, what):
    failures.append(f"{path}: {what}")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def is_fortified(name):
    """A fortified call: __memcpy_chk and the like, not the stack
    protector's __stack_chk_fail; or __chk_fail, which mingw-w64's headers
    call from the checks they write inline (snprintf and the like)."""
    name = name.lstrip("_")
    return name == "chk_fail" or (bool(re.fullmatch(r"\w+_chk", name)) and name not in STACK_PROTECTOR)


def check_elf(path, fortify, cet):
    imported = set()
    for line in run("readelf", "--dyn-syms", "-W", path).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND":
            imported.add(fields[7].split("@")[0])
    if "__stack_chk_fail" not in imported:
        fail(path, "imports no __stack_chk_fail (no stack protector)")
    fortified = sorted(n for n in imported if is_fortified(n))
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


def calls_in(path, objdump):
    """(address, callee without leading underscores, calling function) of
    every direct call in the code."""
    calls, function = [], None
    for line in run(objdump, "-d", "--no-show-raw-insn", path).splitlines():
        start = FUNCTION_START.match(line)
        if start:
            function = start.group(2)
            continue
        call = CALL.match(line)
        if call:
            calls.append((int(call.group(1), 16), call.group(2).lstrip("_"), function))
    return calls


def check_pe(path, objdump, machine_name, fortify):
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
    called = [name for _, name, _ in calls_in(path, objdump)]
    calls = sum(1 for name in called if name in STACK_PROTECTOR)
    if calls < MIN_PROTECTED_CALLS:
        fail(path, f"calls __stack_chk_fail from {calls} places only")
    fortified = sorted({name for name in called if is_fortified(name)})
    if fortify and not fortified:
        fail(path, "calls no fortified __*_chk function (_FORTIFY_SOURCE)")
    for name in fortified:
        if not re.search(r"\s_*" + name + r"$", symbols, re.M):
            fail(path, f"calls {name} but does not carry it")
    # Linked in: a libssp-0.dll beside the DLL is not shipped.
    if re.search(r"DLL Name:\s*libssp", run(objdump, "-p", path), re.I):
        fail(path, "imports libssp's DLL instead of carrying the stack protector")
    print(f"{path}: DllCharacteristics {flags:#06x}, {calls} calls of __stack_chk_fail, "
          f"fortified calls {', '.join(fortified) or 'none'}")


def protected_objects(path, nm):
    """The members of a static library that call __stack_chk_fail, and all
    its members."""
    members, protected, member = set(), set(), None
    for line in run(nm, "-A", path).splitlines():
        # LIBRARY.a:member.o:[address] TYPE symbol
        head, _, rest = line.rpartition(":")
        member = head.rpartition(":")[2] if ":" in head else head
        members.add(member)
        fields = rest.split()
        # 32-bit x86 position-independent code calls it through glibc's
        # __stack_chk_fail_local.
        if len(fields) >= 2 and fields[-2] == "U" and fields[-1].lstrip("_") in ("stack_chk_fail",
                                                                                  "stack_chk_fail_local"):
            protected.add(member)
    return protected, members


def unmarked_objects(path):
    """The members of an ELF static library without the IBT property."""
    unmarked, member = [], None
    for line in run("readelf", "-n", "-W", path).splitlines():
        found = re.match(r"^File: .*\((.*)\)$", line)
        if found:
            if member:
                unmarked.append(member)
            member = found.group(1)
        elif member and re.search(r"x86 feature:.*\bIBT\b", line):
            member = None
    if member:
        unmarked.append(member)
    return unmarked


def check_archive(path, nm, cet):
    protected, members = protected_objects(path, nm)
    name = LIBRARIES.get(os.path.basename(path).split(".")[0])
    if not protected and name not in NOTHING_TO_PROTECT:
        fail(path, f"none of its {len(members)} objects calls __stack_chk_fail (built without the stack protector)")
    text = f"{path}: {len(protected)} of {len(members)} objects stack-protected"
    if not protected and name in NOTHING_TO_PROTECT:
        text += f" ({NOTHING_TO_PROTECT[name]})"
    if cet:
        unmarked = unmarked_objects(path)
        if unmarked:
            fail(path, f"objects without IBT marks (-fcf-protection): {', '.join(sorted(unmarked))}")
        text += f", {len(members) - len(unmarked)} marked for IBT"
    print(text)


def check_linked(path, map_path, objdump, sysroot_libs, required):
    sections = code_sections(map_path)
    starts = [start for start, _, _ in sections]
    has_code = {component_of(input, sysroot_libs) or "other" for _, _, input in sections}
    protected, fortified, unplaced = {}, {}, []
    for address, callee, function in calls_in(path, objdump):
        if callee not in STACK_PROTECTOR and not is_fortified(callee):
            continue
        at = bisect.bisect_right(starts, address) - 1
        if at < 0 or address >= sections[at][1]:
            unplaced.append(f"{function} at {address:#x}")
            continue
        component = component_of(sections[at][2], sysroot_libs) or "other"
        counts = protected if callee in STACK_PROTECTOR else fortified
        counts.setdefault(component, set()).add(function)
    if unplaced:
        fail(path, f"{map_path} places no code section at {', '.join(unplaced[:5])} "
                   "(the map is not of this link)")
    for component in sorted(required):
        if component not in has_code:
            fail(path, f"{map_path} shows no code of {component} linked in")
    for component in sorted(has_code & (BUILT_FROM_SOURCE | {"jwtgen"})):
        if not protected.get(component) and component not in NOTHING_TO_PROTECT:
            fail(path, f"none of the functions linked in from {component} calls __stack_chk_fail "
                       "(built without the stack protector)")
    print(f"{path}: functions calling __stack_chk_fail, and a fortified __*_chk, by component:")
    for component in sorted(has_code):
        text = (f"  {component}: {len(protected.get(component, ()))} stack-protected, "
                f"{len(fortified.get(component, ()))} fortified")
        if not protected.get(component) and component in NOTHING_TO_PROTECT:
            text += f" ({NOTHING_TO_PROTECT[component]})"
        print(text)


def main(argv):
    kind, rest = argv[1], argv[2:]
    fortify, cet, objdump, machine, nm = False, None, "objdump", None, "nm"
    map_path, sysroot_libs, required = None, None, set()
    files = []
    while rest:
        arg = rest.pop(0)
        if arg == "--fortify":
            fortify = True
        elif arg == "--cet":
            cet = rest.pop(0)
        elif arg == "--objdump":
            objdump = rest.pop(0)
        elif arg == "--nm":
            nm = rest.pop(0)
        elif arg == "--map":
            map_path = rest.pop(0)
        elif arg == "--sysroot-libs":
            sysroot_libs = rest.pop(0)
        elif arg == "--require":
            required.add(rest.pop(0))
        elif arg == "--machine":
            machine = rest.pop(0)
            if machine not in MACHINES:
                print(__doc__, file=sys.stderr)
                return 2
        else:
            files.append(arg)
    if not files or (kind == "linked") != bool(map_path):
        print(__doc__, file=sys.stderr)
        return 2
    for path in files:
        if kind == "elf":
            check_elf(path, fortify, cet)
        elif kind == "archives":
            check_archive(path, nm, cet)
        elif kind == "linked":
            check_linked(path, map_path, objdump, sysroot_libs, required)
        else:
            check_pe(path, objdump, machine, fortify)
    for line in failures:
        print("FAIL", line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
