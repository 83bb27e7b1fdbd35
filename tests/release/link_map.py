"""What a GNU ld link map (-Wl,-Map) says the link took from where.

The release checks learn from it which components a shipped program is made
of (their licences, their hardening), rather than from a list of what the
build is meant to link.
"""
import os
import re

# Which component an input of the link belongs to, by the library's name.
LIBRARIES = {
    "libcrypto": "openssl", "libssl": "openssl",
    "libjansson": "jansson",
    "libjwt": "libjwt",
    "libb64": "libb64",
    "libstdc++": "gcc-runtime", "libsupc++": "gcc-runtime", "libgcc": "gcc-runtime",
    "libgcc_eh": "gcc-runtime", "libssp": "gcc-runtime", "libssp_nonshared": "gcc-runtime",
    "crtbegin": "gcc-runtime", "crtend": "gcc-runtime",
    "libpthread": "winpthreads", "libwinpthread": "winpthreads",
}
BUILT_FROM_SOURCE = {"openssl", "jansson", "libjwt", "libb64"}

# An input section placed by the map: " .text[.more] ADDRESS SIZE FILE", the
# file on the next line when the section's name is long.
_INPUT_SECTION = re.compile(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+) (\S.*)$", re.M)


def _read(map_path):
    with open(map_path, encoding="utf-8", errors="replace") as f:
        return f.read()


def linked_inputs(map_path):
    """Archives whose members the link took, and objects it loaded."""
    inputs = set()
    included, _, rest = _read(map_path).partition("Linker script and memory map")
    for match in re.finditer(r"^(\S+?\.a)\(", included, re.M):
        inputs.add(os.path.normpath(match.group(1)))
    for match in re.finditer(r"^LOAD (\S+\.(?:o|obj))$", rest, re.M):
        inputs.add(os.path.normpath(match.group(1)))
    return inputs


def input_path(file):
    """The archive of "ARCHIVE(MEMBER)", or the object file itself."""
    archive = re.match(r"^(.+?\.a)\(.*\)$", file)
    return os.path.normpath(archive.group(1) if archive else file)


def code_sections(map_path):
    """(start, end, input path) of every non-empty code section the link
    placed, sorted by address."""
    _, _, placed = _read(map_path).partition("Linker script and memory map")
    sections = []
    for match in _INPUT_SECTION.finditer(placed):
        name, start, size, file = match.groups()
        if (name == ".text" or name.startswith((".text.", ".text$"))) and int(size, 16):
            sections.append((int(start, 16), int(start, 16) + int(size, 16), input_path(file.strip())))
    return sorted(sections)


def component_of(path, sysroot_libs):
    """The component an input belongs to: "jwtgen" for the build's own
    objects (the link names them relative to the build tree), None when no
    rule places it."""
    if not os.path.isabs(path):
        return "jwtgen"
    stem = os.path.basename(path).split(".")[0]
    if stem in LIBRARIES:
        return LIBRARIES[stem]
    if sysroot_libs and os.path.dirname(path).endswith(sysroot_libs):
        return "mingw-w64-runtime"  # start-up code, mingwex, import stubs
    return None
