#!/usr/bin/env python3
"""The picture scripts write the shipped skin files again unchanged: each scripts/make-*.py runs on a copy of
the scripts and the skin, and every file of the copied skin must still equal the shipped one (a script that
no longer matches what ships would undo it the next time someone runs it).

Usage: skin_scripts_reproduce.py <source folder>
"""
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    source = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as copy:
        for folder in ("scripts", "skin"):
            shutil.copytree(os.path.join(source, folder), os.path.join(copy, folder))
        changed = []
        for script in sorted(glob.glob(os.path.join(copy, "scripts", "make-*.py"))):
            subprocess.run([sys.executable, script], check=True)
        for root, _, files in os.walk(os.path.join(copy, "skin")):
            for name in files:
                written = os.path.join(root, name)
                shipped = os.path.join(source, os.path.relpath(written, copy))
                if not os.path.exists(shipped) or not filecmp.cmp(written, shipped, shallow=False):
                    changed.append(os.path.relpath(written, copy))
        for path in changed:
            print("a picture script changes " + path)
        return 1 if changed else 0


if __name__ == "__main__":
    sys.exit(main())
