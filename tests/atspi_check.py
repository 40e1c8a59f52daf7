#!/usr/bin/python3
"""Drives the running program from outside through AT-SPI, as a screen reader
or UI automation would: types "==New Maps" into the changelog box and reads
its problem from the list named "Problems", puts the sample back, presses
"Submit" and reads the text of the window named "Converted Changelog". Exits
0 when the problem is listed and that text is the expected result (given as
a file), 1 otherwise.

Usage: atspi_check.py PROGRAM EXPECTED_FILE   (inside dbus-run-session, with a
display and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)"""
import subprocess
import sys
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


def wait_for(what, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = what()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "varnholt":
            return app
    return None


def main():
    program, expected_file = sys.argv[1], sys.argv[2]
    expected = open(expected_file, encoding="utf-8").read()
    application()  # brings up the accessibility bus before the program looks for it
    process = subprocess.Popen([program])
    try:
        app = wait_for(application)
        if app is None:
            print("no accessible application named varnholt")
            return 1
        submit = wait_for(lambda: find(app, lambda a: a.getRoleName() == "push button" and a.name == "Submit"))
        if submit is None:
            print("no Submit button")
            return 1
        fields = {a.name for a in [find(app, lambda a, n=n: a.name == n) for n in
                  ("Version Name", "Dummy CVAR", "Section Prefix", "Subsection Prefix", "Changelog")] if a}
        print("named parts:", sorted(fields))

        box = find(app, lambda a: a.name == "Changelog" and a.getRoleName() == "text")
        text = box.queryText()
        sample = text.getText(0, text.characterCount)
        box.queryEditableText().setTextContents("==New Maps\n-Added MAP01")

        def listed_problem():
            problems = find(application(), lambda a: a.name == "Problems" and a.getRoleName() == "list")
            if problems is None or problems.childCount == 0:
                return None
            return problems.getChildAtIndex(0).name

        problem = wait_for(listed_problem)
        print("problem listed:", problem)
        if problem is None or not problem.startswith('line 1: the section name "New Maps" holds a blank'):
            print("the problem of \"==New Maps\" is not listed")
            return 1
        box.queryEditableText().setTextContents(sample)
        action = submit.queryAction()
        action.doAction(next(i for i in range(action.nActions) if action.getName(i) in ("Press", "press", "click")))

        def result_text():
            app_now = application()
            window = find(app_now, lambda a: a.name == "Converted Changelog" and a.getRoleName() in ("dialog", "frame", "window"))
            if window is None:
                return None
            area = find(window, lambda a: a.name == "Converted Changelog" and a.getRoleName() == "text")
            if area is None:
                return None
            text = area.queryText()
            return text.getText(0, text.characterCount)

        shown = wait_for(result_text)
        if shown is None:
            print("no window named Converted Changelog")
            return 1
        if shown != expected or len(fields) != 5:
            print("unexpected result:\n" + repr(shown))
            return 1
        print("result window shows the expected %d lines" % (shown.count("\n") + 1))
        return 0
    finally:
        process.terminate()
        process.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
