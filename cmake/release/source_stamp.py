#!/usr/bin/env python3
"""The commit a tree was made from and its time, for the version text, the
bill of materials and the archives' dates:

- in a git clone (the tree is the top of its own work tree): HEAD and its
  committer time;
- in a tree unpacked from `git archive`: what git wrote into
  cmake/source-stamp.txt (export-subst, .gitattributes);
- otherwise the commit is unknown.

SOURCE_DATE_EPOCH, when set, is the time whatever the tree.

  source_stamp.py SOURCE_DIR                 prints "COMMIT EPOCH" (EPOCH - when none)
  source_stamp.py SOURCE_DIR --header FILE   writes #define JWTGEN_SOURCE_COMMIT "COMMIT"
                                             into FILE when that changes it
"""
import argparse
import os
import re
import subprocess
import sys

STAMP = os.path.join("cmake", "source-stamp.txt")


def from_git(source_dir):
    def git(*command):
        try:
            return subprocess.run(["git", "-C", source_dir, *command], check=True, capture_output=True,
                                  text=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            return ""
    # A tarball unpacked inside another clone must not take that clone's commit.
    top = git("rev-parse", "--show-toplevel")
    if not top or os.path.realpath(top) != os.path.realpath(source_dir):
        return None
    commit = git("rev-parse", "HEAD")
    return (commit, git("log", "-1", "--format=%ct")) if commit else None


def from_archive(source_dir):
    try:
        with open(os.path.join(source_dir, STAMP), encoding="ascii") as f:
            text = f.read().strip()
    except (OSError, UnicodeDecodeError):
        return None
    found = re.fullmatch(r"([0-9a-f]{40}) ([0-9]+)", text)
    return (found.group(1), found.group(2)) if found else None


def stamp(source_dir):
    """(commit or "unknown", epoch as int or None)."""
    commit, epoch = from_git(source_dir) or from_archive(source_dir) or ("unknown", None)
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or epoch
    return commit, int(epoch) if epoch else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source_dir")
    parser.add_argument("--header")
    args = parser.parse_args()
    commit, epoch = stamp(args.source_dir)
    if not args.header:
        print(commit, "-" if epoch is None else epoch)
        return 0
    text = f'#define JWTGEN_SOURCE_COMMIT "{commit}"\n'
    try:
        with open(args.header, encoding="ascii") as f:
            if f.read() == text:
                return 0
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(args.header)), exist_ok=True)
    with open(args.header, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
