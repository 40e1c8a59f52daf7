#!/usr/bin/env python3
"""A straightforward Python rendering of the same conversion rules, used only
as a yardstick for varnholt-convert's speed. Usage: reference_convert.py
[--to-changelog] < input > output (default settings)."""
import re
import sys

VERSION, CVAR, PREFIX1, PREFIX2 = "v1a", "mod_menudef_changelog", "\\cg", "\\cj"
RULE = "=" * 63
BREAKS = re.compile("\r\n|[\n\r\x0b\x0c\x1c\x1d\x1e\x85\u2028\u2029]")


def split_lines(text):
    lines = BREAKS.split(text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def to_menu(lines):
    out = [f'OptionMenu "{VERSION}Changelog"\n{{\n\tTitle "{VERSION} Changelog"\n'
           f'\tStaticText "{RULE}",1\n\tStaticText ""']
    for stage in (0, 1):
        name, ver = "", 0
        for line in lines:
            if "==" in line:
                name, ver, prefix = line.replace("==", ""), 0, PREFIX1
            elif line == "":
                if stage == 0:
                    out.append('\n\tStaticText ""')
                continue
            else:
                ver, prefix = ver + 1, PREFIX2
            ident = f"{VERSION}{name}_{ver}"
            if stage == 0:
                out.append(f'\n\tOption "", "{CVAR}", "{ident}"')
            else:
                out.append(f'\nOptionValue {ident}{{0, "{prefix}{line}"}}')
        if stage == 0:
            out.append(f'\n\tStaticText ""\n\tStaticText "{RULE}",1\n}}\n')
    return "".join(out)


def to_changelog(lines):
    out, previous = [], None
    for i, line in enumerate(lines):
        for piece in ("\\t", "OptionValue ", VERSION, PREFIX1, PREFIX2, '"}'):
            line = line.replace(piece, "")
        key = line.split("_", 1)[0] if "_" in line else line[:-1]
        if previous is not None and previous != key:
            out.append("\n")
        previous = key
        out.append(line.split('"', 1)[1] if '"' in line else line)
        if i + 1 < len(lines):
            out.append("\n")
    return "".join(out)


def main():
    text = sys.stdin.buffer.read().decode("utf-8")
    lines = split_lines(text)
    result = to_changelog(lines) if "--to-changelog" in sys.argv else to_menu(lines)
    sys.stdout.buffer.write(result.encode("utf-8"))


if __name__ == "__main__":
    main()
