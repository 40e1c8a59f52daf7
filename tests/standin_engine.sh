#!/bin/sh
# A stand-in for a game engine, for the tests of "Try in the Game". It writes
# its arguments, one a line, to $VARNHOLT_STANDIN_RECORD/arguments and copies
# each file named after -file into that folder, then writes "done" there.
# With VARNHOLT_STANDIN_ERROR set it stops as an engine does on a script
# error in the last file's MENUDEF, the words being 'Script error, "FILE:
# menudef.changelog" line N:' (N from $VARNHOLT_STANDIN_LINE, 7 unless set)
# and then that text, in the way $VARNHOLT_STANDIN_MODE says:
#   zandronum (the default): the words on its error output; ends at once with 255.
#   gzdoom-nobox: GZDoom where no dialog can open; the words on its output, then 255.
#   gzdoom-dialog: GZDoom with its GTK or SDL dialog, as on Windows and macOS:
#     nothing of it printed; it writes "dialog" into the record folder and runs
#     on until "exit" appears there (the dialog's Exit), then ends with 255.
#   gzdoom-kdialog: GZDoom under KDE, whose kdialog goes on alone: nothing
#     printed, and it ends at once with 255.
#   failure: any other failure: the text alone on its error output, status 1.
record=${VARNHOLT_STANDIN_RECORD:?}
: > "$record/arguments.part"
for argument in "$@"; do printf '%s\n' "$argument" >> "$record/arguments.part"; done
mv "$record/arguments.part" "$record/arguments"
files=no
last=
for argument in "$@"; do
  case $argument in
    -file) files=yes ;;
    [-+]*) files=no ;;
    *) if [ "$files" = yes ]; then cp -R "$argument" "$record/" && last=$argument; fi ;;
  esac
done
: > "$record/done"
[ -n "${VARNHOLT_STANDIN_ERROR:-}" ] || exit 0
words=$(printf 'Script error, "%s:menudef.changelog" line %s:\n%s' "$last" \
  "${VARNHOLT_STANDIN_LINE:-7}" "$VARNHOLT_STANDIN_ERROR")
case ${VARNHOLT_STANDIN_MODE:-zandronum} in
  zandronum)
    echo "Zandronum stand-in: loading $last"
    printf '%s\n' "$words" >&2
    exit 255 ;;
  gzdoom-nobox)
    echo "GZDoom stand-in: loading $last"
    printf '\n%s\n' "$words"
    exit 255 ;;
  gzdoom-dialog)
    echo "GZDoom stand-in: loading $last"
    : > "$record/dialog"
    while [ ! -e "$record/exit" ]; do sleep 0.1; done
    exit 255 ;;
  gzdoom-kdialog)
    echo "GZDoom stand-in: loading $last"
    exit 255 ;;
  failure)
    printf '%s\n' "$VARNHOLT_STANDIN_ERROR" >&2
    exit 1 ;;
esac
