#!/usr/bin/env python3
"""The converter as a process, as a build script runs it: standard input and
output as bytes, UTF-8 file names and arguments, --output, --into a pk3,
Markdown, and the exit statuses. Runs any build of it, the Windows one under
Wine included.

Usage: tests/cli_process_test.py COMMAND [ARG...]   (the converter's command line)
"""
import os
import subprocess
import sys
import tempfile
import zipfile

RULE = "=" * 63
MENU_AX = (
    'OptionMenu "v1aChangelog"\n{\n\tTitle "v1a Changelog"\n'
    f'\tStaticText "{RULE}",1\n\tStaticText ""\n'
    '\tOption "", "mod_menudef_changelog", "v1aA_0"\n'
    '\tOption "", "mod_menudef_changelog", "v1aA_1"\n'
    f'\tStaticText ""\n\tStaticText "{RULE}",1\n}}\n\n'
    'OptionValue v1aA_0{0, "\\cg==A"}\nOptionValue v1aA_1{0, "\\cj-x"}'
).encode()

failures = []
passed = 0


def run(command, args, stdin=b"", cwd=None):
    result = subprocess.run(command + args, input=stdin, capture_output=True, cwd=cwd, timeout=120)
    return result.returncode, result.stdout, result.stderr


def check(name, condition, detail=""):
    global passed
    if condition:
        passed += 1
    else:
        failures.append(f"{name}: {detail}")


def main():
    # Some cases run in a folder of their own: the command's files by full name.
    command = [os.path.abspath(a) if os.path.exists(a) else a for a in sys.argv[1:]]
    with tempfile.TemporaryDirectory() as work:
        status, out, err = run(command, [], b"==A\n-x")
        check("standard input to standard output", status == 0 and out == MENU_AX, out + err)

        status, out, _ = run(command, [], b"==A\r\n-x\r\n")
        check("CR LF is one break, bytes unchanged", status == 0 and out == MENU_AX, out)

        status, out, _ = run(command, ["--to-changelog"], MENU_AX.split(b"\n\n", 1)[1])
        check("value lists back to a changelog", status == 0 and out == b"==A\n-x", out)

        name = "\u00c4nderungen \u65e5\u672c.txt"
        with open(os.path.join(work, name), "wb") as f:
            f.write(b"==A\n-x")
        status, out, err = run(command, [name, "-o", "Ausgabe \u00fc.txt"], cwd=work)
        with open(os.path.join(work, "Ausgabe \u00fc.txt"), "rb") as f:
            written = f.read()
        check("UTF-8 file names in and out", status == 0 and out == b"" and written == MENU_AX,
              out + err)

        status, out, _ = run(command, ["--version-name=v\u00e9", "--quiet"], b"==A\n-x")
        check("a UTF-8 argument", status == 0 and b'OptionMenu "v\xc3\xa9Changelog"' in out, out)

        status, _, err = run(command, [], b"==A\n-\xff")
        check("invalid UTF-8 is refused", status == 1 and b"byte offset 5" in err, err)

        status, _, err = run(command, ["--no-such-option"])
        check("a usage error", status == 2 and b"usage: varnholt-convert" in err, err)

        status, out, _ = run(command, ["--help"])
        check("help", status == 0 and b"--into" in out, out)

        with open(os.path.join(work, "CHANGELOG.md"), "wb") as f:
            f.write(b"# Changelog\n\n## A\n\n- x\n")
        status, out, _ = run(command, ["CHANGELOG.md"], cwd=work)
        check("a Markdown changelog", status == 0 and out == MENU_AX, out)

        pk3 = os.path.join(work, "m\u00f6d.pk3")
        with zipfile.ZipFile(pk3, "w") as archive:
            archive.writestr("zscript.zs", 'version "4.10"\n')
        status, out, err = run(command, ["--into", "m\u00f6d.pk3", "CHANGELOG.md"], cwd=work)
        with zipfile.ZipFile(pk3) as archive:
            names = archive.namelist()
            kept = archive.read("zscript.zs")
            keys = archive.read("keyconf.changelog") if "keyconf.changelog" in names else b""
        check("--into a pk3",
              status == 0 and names == ["zscript.zs", "menudef.changelog", "cvarinfo.changelog",
                                        "keyconf.changelog"]
              and kept == b'version "4.10"\n' and b"openmenu v1aChangelog" in keys,
              repr(names) + repr(out + err))

        with open(os.path.join(work, "not.pk3"), "wb") as f:
            f.write(b"not a zip")
        status, _, err = run(command, ["--into", "not.pk3", "CHANGELOG.md"], cwd=work)
        with open(os.path.join(work, "not.pk3"), "rb") as f:
            unchanged = f.read() == b"not a zip"
        check("a pk3 that is no zip is left alone",
              status == 1 and unchanged and b"not a zip archive" in err, err)

    for failure in failures:
        print("FAILED", failure)
    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
