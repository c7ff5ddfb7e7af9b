#!/usr/bin/env python3
"""Writes the players' ReadMe.txt of the release archive from their page.

    make_readme.py docs/players.md release/ReadMe.txt.in VERSION OUT.txt

The page's text goes into the template in place of @PLAYERS_PAGE@, and the
version in place of @PROJECT_VERSION@, as plain text a player reads in
Notepad: the page's title left out (the template has its own), headings
underlined, paragraphs and list items wrapped at 72 columns, tables as
indented lines (a two-column table one "first: second" line a row, a wider
one its first cell with the others below it, each named by its column),
Markdown's marks taken off (code, bold, links; pictures and comments left
out). Windows line ends; the same page gives the same bytes.
"""
import re
import sys
import textwrap

WIDTH = 72


def inline(text):
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)          # pictures
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)      # links: their text
    text = text.replace("\\|", "|")
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)            # bold
    text = re.sub(r"`([^`]*)`", r"\1", text)                  # code
    return text.strip()


def wrap(text, first="", rest=""):
    return textwrap.fill(inline(text), WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False)


def cells(line):
    line = line.strip().strip("|")
    return [c.strip() for c in re.split(r"(?<!\\)\|", line)]


def table(lines):
    header = [inline(c) for c in cells(lines[0])]
    rows = [cells(line) for line in lines[2:]]
    out = []
    for row in rows:
        if len(header) == 2:
            out.append(wrap(row[0] + ": " + row[1], "  ", "      "))
            continue
        out.append(wrap(row[0]))
        for name, value in zip(header[1:], row[1:]):
            if inline(value):
                out.append(wrap(value, "    " + name[:1].upper() + name[1:] + ": ", "        "))
        out.append("")
    return "\n".join(out).rstrip("\n")


def blocks(markdown):
    markdown = re.sub(r"<!--.*?-->\n?", "", markdown, flags=re.S)
    block = []
    for line in markdown.split("\n"):
        if line.strip():
            block.append(line)
        elif block:
            yield block
            block = []
    if block:
        yield block


def list_items(block):
    items = []
    for line in block:
        if re.match(r"^(- |\d+\. )", line):
            items.append(line)
        else:
            items[-1] += " " + line.strip()
    out = []
    for item in items:
        marker = re.match(r"^(- |\d+\. )", item).group(1)
        out.append(wrap(item[len(marker):], marker, " " * len(marker)))
    return "\n".join(out)


def convert(markdown):
    parts = []
    for block in blocks(markdown):
        first = block[0]
        if first.startswith("# "):
            continue  # the page's title: the template has its own
        if first.startswith("#"):
            title = inline(first.lstrip("#"))
            parts.append(title + "\n" + "-" * len(title))
            # A heading's block may run on into text without a blank line.
            if block[1:]:
                parts.append(wrap(" ".join(block[1:])))
        elif first.startswith("|"):
            parts.append(table(block))
        elif re.match(r"^(- |\d+\. )", first):
            parts.append(list_items(block))
        elif first.startswith("    "):
            parts.append("\n".join(block))  # a command, as it stands
        else:
            text = inline(" ".join(line.strip() for line in block))
            if text:
                parts.append(wrap(text))
    return "\n\n".join(parts)


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: make_readme.py PLAYERS.md ReadMe.txt.in VERSION OUT.txt")
    page_path, template_path, version, out_path = sys.argv[1:]
    with open(page_path, encoding="utf-8") as page:
        body = convert(page.read())
    with open(template_path, encoding="utf-8") as template:
        text = template.read()
    text = text.replace("@PLAYERS_PAGE@", body).replace("@PROJECT_VERSION@", version)
    text = "\n".join(line.rstrip() for line in text.split("\n"))
    with open(out_path, "wb") as out:
        out.write(text.replace("\n", "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
