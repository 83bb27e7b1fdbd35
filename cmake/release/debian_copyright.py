#!/usr/bin/env python3
"""Takes the notice of one part of a Debian package out of its machine-
readable copyright file: the Files paragraphs for the paths under PREFIX,
and the full text of every licence they name.

  debian_copyright.py COPYRIGHT PREFIX OUT
"""
import re
import sys


def paragraphs(text):
    return [p for p in re.split(r"\n[ \t]*\n", text) if p.strip()]


def field(paragraph, name):
    """The value of a field: its first line and its continuation lines."""
    match = re.search(rf"^{name}:[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return match.group(1) if match else None


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, prefix, out = argv[1:]
    with open(source, encoding="utf-8") as f:
        parts = paragraphs(f.read())
    chosen = [p for p in parts if (field(p, "Files") or "").split() and
              any(path.startswith(prefix) for path in field(p, "Files").split())]
    if not chosen:
        print(f"{source}: no Files paragraph under {prefix}", file=sys.stderr)
        return 1
    names = set()
    for p in chosen:
        licence = field(p, "License").split("\n", 1)[0]
        names.update(n for n in re.split(r"\s+(?:and|or)\s+|[(),]", licence) if n.strip())
    texts = [p for p in parts if field(p, "Files") is None and field(p, "License")
             and field(p, "License").split("\n", 1)[0].strip() in names and "\n" in field(p, "License")]
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"From {source} (Debian's copyright file), the parts for {prefix}\n\n")
        f.write("\n\n".join(chosen + texts))
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
