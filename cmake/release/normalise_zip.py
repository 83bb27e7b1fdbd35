#!/usr/bin/env python3
"""Rewrites a zip archive so that its bytes depend on its contents alone:
entries sorted by name, each dated at SOURCE_DATE_EPOCH, with fixed
permissions and no extra fields, compressed with one deflate level; then
writes SHA256SUMS (sha256sum's format) for the archive beside it.

  normalise_zip.py --epoch SECONDS --sums SHA256SUMS ARCHIVE...
"""
import argparse
import hashlib
import os
import sys
import time
import zipfile

# Zip times are local dates from 1980 on; a time before then is clamped.
EARLIEST = (1980, 1, 1, 0, 0, 0)


def normalise(path, epoch):
    stamp = max(time.gmtime(epoch)[:6], EARLIEST)
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w") as target:
        for info, data in entries:
            fresh = zipfile.ZipInfo(info.filename, date_time=stamp)
            fresh.create_system = 3  # Unix, so that the modes below are read
            if info.is_dir():
                fresh.external_attr = (0o40755 << 16) | 0x10
                target.writestr(fresh, b"")
            else:
                executable = info.filename.endswith((".exe", ".dll"))
                fresh.external_attr = (0o100755 if executable else 0o100644) << 16
                fresh.compress_type = zipfile.ZIP_DEFLATED
                target.writestr(fresh, data, compresslevel=9)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("--sums", required=True)
    parser.add_argument("archives", nargs="+")
    args = parser.parse_args()
    lines = []
    for path in args.archives:
        normalise(path, args.epoch)
        with open(path, "rb") as f:
            lines.append(f"{hashlib.sha256(f.read()).hexdigest()}  {os.path.basename(path)}\n")
    with open(args.sums, "w", encoding="ascii", newline="\n") as f:
        f.writelines(sorted(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
