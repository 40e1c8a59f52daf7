#!/usr/bin/python3
"""Times the desktop program from outside, as a user or a screen reader sees
it, beside varnholt-convert on the same file: the program starts on a
changelog of LINES lines given on its command line; "launch" runs until the
box named "Changelog" holds the whole file; from pressing Submit (through
AT-SPI) until the window named "Converted Changelog" is listed, and until
its text, read as a screen reader reads it, holds the whole MENUDEF. Prints
the best of RUNS runs of each. A walk of all of the program's parts takes
tens of milliseconds, so the result window is looked for among its windows
alone.

Usage: tests/with_display.sh /usr/bin/python3 bench/gui_outside_bench.py
           [BUILD_DIR] [LINES] [RUNS] [PROGRAM]
BUILD_DIR comes from the release preset; PROGRAM, another build of varnholt
to time instead of BUILD_DIR's, gives a before and after on the same
machine. QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 is set here."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi


def find(root, predicate, depth=0):
    if root is None or depth > 12:
        return None
    if predicate(root):
        return root
    for i in range(root.childCount):
        found = find(root.getChildAtIndex(i), predicate, depth + 1)
        if found is not None:
            return found
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "varnholt":
            return app
    return None


def until(what, seconds=120, pause=0.002):
    deadline = time.perf_counter() + seconds
    while time.perf_counter() < deadline:
        try:
            found = what()
        except Exception:  # a part going away while it is read
            found = None
        if found is not None:
            return found
        time.sleep(pause)
    raise SystemExit("gave up waiting")


def characters(part):
    return part.queryText().characterCount


def top_level(name):
    """A window of the program by its name, looked for among its windows
    alone: a walk of every part costs tens of milliseconds a time."""
    app = application()
    for i in range(app.childCount if app is not None else 0):
        window = app.getChildAtIndex(i)
        if window is not None and window.name == name:
            return window
    return None


def one_run(program, path, changelog_characters, menu_characters):
    """Seconds from the start to the box holding the file, from pressing
    Submit to the result window listed, and to its text holding the whole
    MENUDEF."""
    started = time.perf_counter()
    process = subprocess.Popen([program, path], stderr=subprocess.DEVNULL)
    try:
        box = until(lambda: find(application(),
                                 lambda a: a.name == "Changelog" and a.getRoleName() == "text"))
        until(lambda: characters(box) == changelog_characters or None)
        launch = time.perf_counter() - started
        submit = until(lambda: find(application(), lambda a: a.name == "Submit"
                                    and a.getRoleName() == "push button"))
        action = submit.queryAction()
        pressed = time.perf_counter()
        action.doAction(0)
        window = until(lambda: top_level("Converted Changelog"))
        shown = time.perf_counter() - pressed
        area = until(lambda: find(window, lambda a: a.name == "Converted Changelog"
                                  and a.getRoleName() == "text"))
        until(lambda: characters(area) == menu_characters or None)
        return launch, shown, time.perf_counter() - pressed
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    lines = sys.argv[2] if len(sys.argv) > 2 else "100000"
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    os.environ["QT_QPA_PLATFORM"] = "xcb"
    program = sys.argv[4] if len(sys.argv) > 4 else os.path.join(build, "frontend", "varnholt")
    convert = os.path.join(build, "cli", "varnholt-convert")
    folder = tempfile.mkdtemp(prefix="varnholt-outside-")
    try:
        path = os.path.join(folder, "CHANGELOG.txt")
        with open(path, "wb") as out:
            subprocess.run([os.path.join(build, "bench", "varnholt-make-sample"), lines],
                           stdout=out, check=True)
        cli = float("inf")
        menu_path = os.path.join(folder, "menudef.txt")
        for _ in range(runs):
            with open(menu_path, "wb") as out:
                start = time.perf_counter()
                subprocess.run([convert, path], stdout=out, stderr=subprocess.DEVNULL, check=True)
                cli = min(cli, time.perf_counter() - start)
        menu = open(menu_path, "rb").read()
        changelog_characters = len(open(path, encoding="utf-8", newline="").read())
        menu_characters = len(menu.decode("utf-8"))
        application()  # brings up the accessibility bus before the program looks for it
        timings = [one_run(program, path, changelog_characters, menu_characters)
                   for _ in range(runs)]
        launch, shown, read = (min(t[i] for t in timings) for i in range(3))
        print(f"{int(lines):,} lines: varnholt-convert {cli:.3f} s; launch to the box holding "
              f"the file {launch:.3f} s; Submit to the result window {shown:.3f} s "
              f"({shown / cli:.1f}x the converter), to its text read whole {read:.3f} s "
              f"({read / cli:.1f}x); launch + Submit {launch + read:.3f} s")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
