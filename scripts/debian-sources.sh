#!/usr/bin/env bash
# Makes the sources of Debian's packages available to apt-get source: each
# archive the system's own lists name for packages (`deb`) is listed again
# for sources (`deb-src`), with its options and Signed-By as they are, so
# nothing else is trusted. Reads both formats, wherever apt's settings put
# them: the one-line sources.list and sources.list.d/*.list (as Debian's
# installer and mmdebstrap write them) and the deb822 sources.list.d/*.sources
# (as container images have them). Does nothing when sources are already
# available.
# Usage: scripts/debian-sources.sh
set -euo pipefail
if apt-get source --print-uris libzip >/dev/null 2>&1; then exit 0; fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

list=
parts=
eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
ours=${parts%/}/varnholt-sources
lines=()  # the one-line entries, for ours.list
stanzas=()  # the deb822 ones, for ours.sources

# One-line entries: "deb [OPTIONS] URI SUITE [COMPONENT...]", comments aside.
read_one_line() {  # FILE
  local line
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    [[ $line =~ ^[[:space:]]*deb[[:space:]]+(.*[^[:space:]])[[:space:]]*$ ]] &&
      lines+=("deb-src ${BASH_REMATCH[1]}")
  done <"$1"
}

# deb822 stanzas, blank-line separated: those whose Types name deb, with
# Types made deb-src and every other field (a Signed-By key block too) kept.
read_deb822() {  # FILE
  local line stanza='' types='' enabled=yes
  flush() {
    if [ -n "$stanza" ] && [[ " $types " == *" deb "* ]] && [ "$enabled" != no ]; then
      stanzas+=("Types: deb-src"$'\n'"$stanza")
    fi
    stanza='' types='' enabled=yes
  }
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^[[:space:]]*$ ]]; then
      flush
    elif [[ $line == '#'* ]]; then
      continue
    elif [[ $line =~ ^Types:[[:space:]]*(.*)$ ]]; then
      types=${BASH_REMATCH[1]}
    else
      [[ $line =~ ^Enabled:[[:space:]]*([a-zA-Z]+) ]] && enabled=${BASH_REMATCH[1],,}
      stanza+=$line$'\n'
    fi
  done <"$1"
  flush
}

[ -f "$list" ] && read_one_line "$list"
for file in "$parts"*.list "$parts"*.sources; do
  [ -f "$file" ] && [ "${file%.*}" != "$ours" ] || continue
  # apt reads only the files so named; others (editors' and dpkg's leftovers)
  # it ignores, and so does this.
  [[ $(basename "$file") =~ ^[A-Za-z0-9_.-]+$ ]] || continue
  case $file in
    *.list) read_one_line "$file" ;;
    *.sources) read_deb822 "$file" ;;
  esac
done
if [ "${#lines[@]}" -eq 0 ] && [ "${#stanzas[@]}" -eq 0 ]; then
  echo "debian-sources.sh: apt's lists ($list, ${parts}*) name no archive" >&2
  exit 1
fi

"${sudo[@]}" rm -f "$ours.list" "$ours.sources"
if [ "${#lines[@]}" -gt 0 ]; then
  printf '%s\n' "${lines[@]}" | "${sudo[@]}" tee "$ours.list" >/dev/null
fi
if [ "${#stanzas[@]}" -gt 0 ]; then
  printf '%s\n' "${stanzas[@]}" | "${sudo[@]}" tee "$ours.sources" >/dev/null
fi
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
