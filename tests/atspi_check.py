#!/usr/bin/python3
"""Drives the running program from outside through AT-SPI, as a screen reader
or UI automation would. The program starts on a copy of CHANGELOG_FILE; the
check then
- types "==New Maps" with CR LF breaks into the box named "Changelog", reads
  its problem from the list named "Problems" and its rows from the text named
  "Game preview", and sees the window's title mark the change;
- presses "Save" and finds exactly those bytes in the file;
- types a long line, moves the box's caret onto it and reads the preview's
  marked row; picks another engine and screen in the combo boxes labelled
  "Engine" and "Screen" (by keyboard) and reads the row cut anew;
- picks GZDoom again, types other breaks and saves them with Ctrl+S;
- resizes the window narrow (the preview goes below the box) and wide again;
- given STANDIN_ENGINE, presses "Try in the Game" with that stand-in engine
  on the PATH, and finds it started on the test pk3, opening the changelog;
- puts the file's first text back and presses "Submit":
  the program asks whether to save the changes, is told "Don't Save", and the
  window named "Converted Changelog" shows EXPECTED_FILE's text; the file
  keeps what was saved.
Exits 0 when all of that holds, 1 otherwise, saying what did not.

Usage: atspi_check.py PROGRAM CHANGELOG_FILE EXPECTED_FILE [STANDIN_ENGINE]   (inside
dbus-run-session, with a display and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1;
xdotool gives the window X focus for the keys)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import pyatspi


class CheckFailed(Exception):
    pass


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


def expect(what, failure, seconds=15):
    found = wait_for(what, seconds)
    if found is None:
        raise CheckFailed(failure)
    return found


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "varnholt":
            return app
    return None


def named(role, name):
    return lambda: find(application(), lambda a: a.name == name and a.getRoleName() == role)


def labelled(label_text):
    """The part a label names: Qt 6.4 names a combo box after its item, so a
    screen reader learns its name from the label made its buddy."""
    label = find(application(), lambda a: a.getRoleName() == "label" and a.name == label_text)
    if label is None:
        return None
    for relation in label.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            return relation.getTarget(0)
    return None


def all_text(part):
    text = part.queryText()
    return text.getText(0, text.characterCount)


def press(button):
    action = button.queryAction()
    action.doAction(next(i for i in range(action.nActions)
                         if action.getName(i) in ("Press", "press", "click")))


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(0.2)


def focus(part, what, backwards=False):
    """Tabs through the form until `part` has the keyboard focus."""
    for _ in range(40):
        if part.getState().contains(pyatspi.STATE_FOCUSED):
            return
        key("shift+Tab" if backwards else "Tab")
    raise CheckFailed("the keyboard does not reach " + what)


def preview_rows():
    preview = named("text", "Game preview")()
    return all_text(preview).split("\n") if preview is not None else None


def preview_row(predicate):
    def row():
        rows = preview_rows() or []
        return next((r for r in rows if predicate(r)), None)
    return row


def frame_title():
    app = application()
    for i in range(app.childCount if app is not None else 0):
        window = app.getChildAtIndex(i)
        if window is not None and "Varnholt v" in window.name:
            return window.name
    return None


def try_in_game(record):
    """Presses Try in the Game and reads what the stand-in engine noted."""
    press(expect(named("push button", "Try in the Game"), "no Try in the Game button"))
    expect(lambda: os.path.exists(os.path.join(record, "done")) or None,
           "Try in the Game did not start the engine")
    arguments = open(os.path.join(record, "arguments"), encoding="utf-8").read().split("\n")[:-1]
    print("the engine was started with:", arguments)
    if (len(arguments) != 4 or arguments[0] != "-file" or not arguments[1].endswith("/changelog.pk3")
            or arguments[2:] != ["+openmenu", "v1aChangelog"]):
        raise CheckFailed("the engine was not started on the test pk3")
    names = sorted(zipfile.ZipFile(os.path.join(record, "changelog.pk3")).namelist())
    if names != ["cvarinfo.changelog", "keyconf.changelog", "menudef.changelog"]:
        raise CheckFailed("the test pk3 holds %r" % names)
    expect(lambda: not os.path.exists(os.path.dirname(arguments[1])) or None,
           "the try's folder outlived the game")


def check(program, changelog_file, expected, standin, folder):
    path = os.path.join(folder, "changelog.txt")
    shutil.copyfile(changelog_file, path)
    first_text = open(path, encoding="utf-8", newline="").read()
    # The engine the program finds on its PATH notes how it was started.
    engines = os.path.join(folder, "bin")
    record = os.path.join(folder, "record")
    os.mkdir(engines)
    os.mkdir(record)
    if standin:
        os.symlink(os.path.abspath(standin), os.path.join(engines, "gzdoom"))
    environment = dict(os.environ, PATH=engines + os.pathsep + os.environ.get("PATH", ""),
                       VARNHOLT_STANDIN_RECORD=record,
                       XDG_CONFIG_HOME=os.path.join(folder, "config"))  # not the user's settings
    process = subprocess.Popen([program, path], env=environment)
    try:
        expect(application, "no accessible application named varnholt")
        submit = expect(named("push button", "Submit"), "no Submit button")
        save = expect(named("push button", "Save"), "no Save button")
        fields = {a.name for a in [find(application(), lambda a, n=n: a.name == n) for n in
                  ("Version Name", "Dummy CVAR", "Section Prefix", "Subsection Prefix", "Mod",
                   "Changelog", "Game preview")] if a}
        print("named parts:", sorted(fields))
        if len(fields) != 7:
            raise CheckFailed("a part is not named")
        expect(lambda: (frame_title() or "").startswith("changelog.txt - ") or None,
               "the title does not name the file: %r" % frame_title())

        # Typing: the problem, the preview's rows and the title follow.
        box = expect(named("text", "Changelog"), "no text named Changelog")
        typed = "==New Maps\r\n-Added MAP01"
        box.queryEditableText().setTextContents(typed)

        def listed_problem():
            problems = named("list", "Problems")()
            if problems is None or problems.childCount == 0:
                return None
            name = problems.getChildAtIndex(0).name
            return name if name.startswith("line 1:") else None

        problem = expect(listed_problem, "no problem listed for \"==New Maps\"")
        print("problem listed:", problem)
        if not (problem.startswith('line 1: the section name "New Maps" holds a blank')
                and problem.endswith("or turn on safe identifiers.")):
            raise CheckFailed("not the whole problem of \"==New Maps\"")
        expect(preview_row(lambda r: r == "-Added MAP01"), "the preview does not follow typing")
        print("preview shows:", preview_rows())
        expect(lambda: (frame_title() or "").startswith("changelog.txt * ") or None,
               "the title does not mark the change")

        # Save writes the box's bytes, breaks and all.
        press(save)
        expect(lambda: (frame_title() or "").startswith("changelog.txt - ") or None,
               "the title still marks a change after Save")
        written = open(path, "rb").read()
        if written != typed.encode("utf-8"):
            raise CheckFailed("Save wrote %r" % written)
        print("Save wrote the exact %d bytes" % len(written))

        # The cursor's row, then the engine and the screen.
        long_line = "-" + "a" * 70
        box.queryEditableText().setTextContents("==S\n" + long_line)
        expect(preview_row(lambda r: r.startswith("-aaa")), "the preview does not show the long line")
        box.queryText().setCaretOffset(len("==S\n") + 3)
        preview = named("text", "Game preview")()

        def marked():
            text = preview.queryText()
            if text.getNSelections() != 1:
                return None
            start, end = text.getSelection(0)
            return text.getText(start, end)

        cut = expect(lambda: (lambda m: m if m and m.startswith("-aaa") else None)(marked()),
                     "the preview does not mark the cursor's row")
        print("marked row at the cursor: %d characters of %d" % (len(cut), len(long_line)))
        if len(cut) >= len(long_line):
            raise CheckFailed("GZDoom at 1920x1080 shows the whole long line")

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Varnholt"],
                                check=True, capture_output=True, text=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        engine = expect(lambda: labelled("Engine"), "no combo box labelled Engine")
        screen = expect(lambda: labelled("Screen"), "no combo box labelled Screen")
        focus(engine, "the Engine choice")
        key("Down")
        expect(lambda: engine.name != "GZDoom" or None, "Down does not change the engine")
        classic = expect(preview_row(lambda r: r.startswith("-AAA")),
                         "the preview does not show %s's capitals" % engine.name)
        print("%s shows %d characters" % (engine.name, len(classic)))
        focus(screen, "the Screen choice")
        before = screen.name
        key("End")  # the last screen, a wide one
        expect(lambda: screen.name != before or None, "End does not change the screen")
        wide = expect(preview_row(lambda r: r.startswith("-AAA") and r != classic),
                      "the preview does not follow the screen")
        print("on %s: %d characters" % (screen.name, len(wide)))
        focus(engine, "the Engine choice", backwards=True)
        key("Home")
        expect(lambda: engine.name == "GZDoom" or None, "Home does not bring back GZDoom")
        focus(screen, "the Screen choice")
        key("Home")

        # Ctrl+S, with the keyboard in the form.
        typed = "==T\r-CR only\n"
        box.queryEditableText().setTextContents(typed)
        expect(lambda: (frame_title() or "").startswith("changelog.txt * ") or None,
               "the title does not mark the change")
        key("ctrl+s")
        expect(lambda: open(path, "rb").read() == typed.encode("utf-8") or None,
               "Ctrl+S did not write the box's bytes")
        print("Ctrl+S wrote the exact bytes")

        # Resized: wide, the game stands beside the box; narrow, below it.
        def placed(beside):
            def check():
                game = preview.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                text = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                right = game.x >= text.x + text.width and game.y < text.y + text.height
                below = game.y >= text.y + text.height and game.x < text.x + text.width
                return (right if beside else below) or None
            return check
        for width, height, beside in ((1250, 900, True), (900, 700, False), (1250, 900, True)):
            subprocess.run(["xdotool", "windowsize", "--sync", window, str(width), str(height)],
                           check=True)
            expect(placed(beside), "at %dx%d the game is not %s the box"
                   % (width, height, "beside" if beside else "below"))
        print("resized: the game goes below the box on a narrow window, beside it on a wide one")

        # Try in the Game starts the engine on the test pk3 and opens the changelog.
        if standin:
            try_in_game(record)
        else:
            print("no stand-in engine: Try in the Game left out")

        # Submit with changes asks first; Don't Save leaves the file as saved.
        box.queryEditableText().setTextContents(first_text)
        expect(lambda: (frame_title() or "").startswith("changelog.txt * ") or None,
               "the title does not mark the change")
        press(submit)
        question = expect(lambda: find(application(), lambda a: a.getRoleName() == "alert"
                                       or (a.getRoleName() == "dialog" and "Save the changes" in a.name)),
                          "Submit with unsaved changes does not ask")
        print("asked:", question.name)
        dont = expect(lambda: find(question, lambda a: a.getRoleName() == "push button"
                                   and a.name == "Don't Save"), "no Don't Save button")
        press(dont)

        def result_text():
            window = find(application(), lambda a: a.name == "Converted Changelog"
                          and a.getRoleName() in ("dialog", "frame", "window"))
            area = find(window, lambda a: a.name == "Converted Changelog" and a.getRoleName() == "text")
            return all_text(area) if area is not None else None

        shown = expect(result_text, "no window named Converted Changelog")
        if shown != expected:
            raise CheckFailed("unexpected result:\n" + repr(shown))
        print("result window shows the expected %d lines" % (shown.count("\n") + 1))
        if open(path, "rb").read() != typed.encode("utf-8"):
            raise CheckFailed("Don't Save changed the file")
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    program, changelog_file, expected_file = sys.argv[1:4]
    standin = sys.argv[4] if len(sys.argv) > 4 else None
    expected = open(expected_file, encoding="utf-8").read()
    application()  # brings up the accessibility bus before the program looks for it
    folder = tempfile.mkdtemp(prefix="varnholt-atspi-")
    try:
        check(program, changelog_file, expected, standin, folder)
        return 0
    except CheckFailed as failure:
        print(failure)
        return 1
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    sys.exit(main())
