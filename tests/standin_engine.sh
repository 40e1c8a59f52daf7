#!/bin/sh
# A stand-in for a game engine, for the tests of "Try in the Game". It writes
# its arguments, one a line, to $VARNHOLT_STANDIN_RECORD/arguments and copies
# each file named after -file into that folder, then writes "done" there.
# With VARNHOLT_STANDIN_ERROR set it stops as an engine does on a script
# error in the last file's MENUDEF: it prints where (line
# $VARNHOLT_STANDIN_LINE, 7 unless set), then that text.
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
if [ -n "${VARNHOLT_STANDIN_ERROR:-}" ]; then
  echo "GZDoom stand-in: loading $last"
  printf 'Script error, "%s:menudef.changelog" line %s:\n%s\n' "$last" \
    "${VARNHOLT_STANDIN_LINE:-7}" "$VARNHOLT_STANDIN_ERROR" >&2
  exit 1
fi
