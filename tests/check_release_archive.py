#!/usr/bin/env python3
"""Checks the release archive a player downloads.

    check_release_archive.py AbilityCards-1.0.0.zip AbilityCards.asi 1.0.0 docs/players.md

- It holds exactly AbilityCards.asi, ReadMe.txt and LICENSE.txt, in that
  order, at its top level, with one time stamp and mode (rw-r--r--) for all.
- Its AbilityCards.asi is the DLL just built, byte for byte.
- ReadMe.txt and LICENSE.txt have Windows line ends (CRLF, never a bare LF
  or CR), ReadMe.txt names the version and no template placeholder is left.
- ReadMe.txt is the players' page: each of its headings stands there,
  underlined, with the prices and the cards its tables list.
"""
import re
import sys
import zipfile

EXPECTED_NAMES = ["AbilityCards.asi", "ReadMe.txt", "LICENSE.txt"]
failures = []


def check_crlf(name, data):
    bare_lf = data.replace(b"\r\n", b"").count(b"\n")
    bare_cr = data.replace(b"\r\n", b"").count(b"\r")
    if bare_lf or bare_cr or not data.endswith(b"\r\n"):
        failures.append(f"{name}: {bare_lf} bare LF, {bare_cr} bare CR, ends with {data[-2:]!r}; "
                        "expected CRLF line ends only")


def check_players_page(readme, page_path):
    with open(page_path, encoding="utf-8") as page:
        markdown = page.read()
    for heading in re.findall(r"^## (.+)$", markdown, re.M):
        if f"\n{heading}\n{'-' * len(heading)}\n" not in readme:
            failures.append(f"ReadMe.txt lacks the heading \"{heading}\" of {page_path}")
    lines = markdown.split("\n")
    for line, after in zip(lines, lines[1:] + [""]):
        first = re.match(r"^\| ([^|]+?) \|", line)
        if not first or first.group(1).startswith("-") or after.startswith("|-"):
            continue  # not a table's row, or its header
        cell = first.group(1).replace("`", "")
        if cell not in readme:
            failures.append(f"ReadMe.txt lacks \"{cell}\" of a table of {page_path}")


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: check_release_archive.py ARCHIVE.zip AbilityCards.asi VERSION PLAYERS.md")
    archive_path, dll_path, version, page_path = sys.argv[1:]
    with zipfile.ZipFile(archive_path) as archive:
        entries = archive.infolist()
        names = [entry.filename for entry in entries]
        if names != EXPECTED_NAMES:
            failures.append(f"the archive holds {names}, expected {EXPECTED_NAMES}")
        stamps = {(entry.date_time, entry.external_attr >> 16) for entry in entries}
        if len(stamps) != 1 or next(iter(stamps))[1] != 0o100644:
            failures.append(f"entry times and modes differ or are not rw-r--r--: {stamps}")
        files = {name: archive.read(name) for name in names}

    with open(dll_path, "rb") as dll:
        if files.get("AbilityCards.asi") != dll.read():
            failures.append(f"AbilityCards.asi in the archive is not {dll_path}")

    readme = files.get("ReadMe.txt", b"")
    check_crlf("ReadMe.txt", readme)
    if f"version {version}".encode() not in readme:
        failures.append(f"ReadMe.txt does not name version {version}")
    if b"@" in readme:
        failures.append("ReadMe.txt still holds a template placeholder (@...@)")
    check_players_page(readme.decode("utf-8", "replace").replace("\r\n", "\n"), page_path)

    licence = files.get("LICENSE.txt", b"")
    check_crlf("LICENSE.txt", licence)
    if b"MIT License" not in licence:
        failures.append("LICENSE.txt is not the MIT licence")

    for failure in failures:
        print("FAILED:", failure)
    if failures:
        sys.exit(1)
    print(f"archive ok: {', '.join(names)}; ReadMe.txt names version {version}")


if __name__ == "__main__":
    main()
