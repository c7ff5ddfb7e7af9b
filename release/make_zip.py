#!/usr/bin/env python3
"""Writes the release archive, byte for byte the same on every build.

    make_zip.py OUT.zip FILE...

Each FILE goes into the archive's top level under its own name, in the order
given. Nothing of the build machine or the moment gets in: every entry has
the same fixed time (ZIP_TIME) and mode (a plain file, rw-r--r--), and no
extra fields (no owner, no precise times). Deflate at level 9; the same zlib
gives the same bytes.
"""
import os
import sys
import zipfile

# 2026-01-01 00:00:00, the time stamp of every entry (zip stores local time
# without a zone, so this is what a player's unzip tool shows).
ZIP_TIME = (2026, 1, 1, 0, 0, 0)
# Unix mode of every entry: a regular file, readable by everyone.
ZIP_MODE = 0o100644


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_zip.py OUT.zip FILE...")
    out, files = sys.argv[1], sys.argv[2:]
    partial = out + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=ZIP_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = ZIP_MODE << 16
            with open(path, "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    # Only a complete archive ever carries the final name.
    os.replace(partial, out)


if __name__ == "__main__":
    main()
