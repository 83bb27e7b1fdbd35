#!/usr/bin/env python3
"""Rewrites a .tar.gz so that its bytes depend on its contents alone:
entries sorted by name, each dated at SOURCE_DATE_EPOCH, owned by 0:0 with
no owner names, modes kept to 0755 or 0644 (directories and executables
0755), in the POSIX format, gzip'd with no name and no time in its header.

  normalise_tar.py --epoch SECONDS ARCHIVE...
"""
import argparse
import gzip
import io
import os
import sys
import tarfile


def normalise(path, epoch):
    with tarfile.open(path, "r:gz") as source:
        members = [(info, source.extractfile(info).read() if info.isfile() else None)
                   for info in source.getmembers()]
    members.sort(key=lambda member: member[0].name)
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as target:
        for info, data in members:
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            info.pax_headers = {}
            info.mode = 0o755 if info.isdir() or info.mode & 0o111 else 0o644
            target.addfile(info, io.BytesIO(data) if data is not None else None)
    temporary = path + ".tmp"
    with open(temporary, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as packed:
            packed.write(buffer.getvalue())
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--epoch", type=int, required=True)
    parser.add_argument("archives", nargs="+")
    args = parser.parse_args()
    for path in args.archives:
        normalise(path, args.epoch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
