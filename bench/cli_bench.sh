#!/usr/bin/env bash
# Times varnholt-convert as a whole process on a 1,000,000-line changelog and
# on its value lists, beside dd copying the same number of output bytes and a
# straightforward Python script of the same rules; prints peak memory too.
# Usage: bench/cli_bench.sh [BUILD_DIR] [LINES]   (BUILD_DIR from the release preset)
set -euo pipefail
build=${1:-build/release}
lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")

"$build/bench/varnholt-make-sample" "$lines" > "$work/changelog.txt"
"$build/bench/varnholt-make-sample" "$lines" --value-lists > "$work/values.txt"

best() {  # best wall time of three runs, and the peak RSS of the last
  local best=999999 t rss
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" > "$work/out" 2>/dev/null < "$work/in"
    read -r t rss < "$work/time"
    best=$(python3 -c "print(min($best, $t))")
  done
  echo "$best s, peak $((rss / 1024)) MiB"
}

for direction in menu changelog; do
  if [ "$direction" = menu ]; then cp "$work/changelog.txt" "$work/in"; flag=""; else cp "$work/values.txt" "$work/in"; flag=--to-changelog; fi
  echo "== to $direction: input $(($(stat -c %s "$work/in") / 1024 / 1024)) MiB"
  echo "varnholt-convert: $(best "$build/cli/varnholt-convert" $flag)"
  cp "$work/out" "$work/expected"
  echo "output $(($(stat -c %s "$work/expected") / 1024 / 1024)) MiB"
  echo "dd bs=1M of the output: $(best dd if="$work/expected" of="$work/copy" bs=1M)"
  echo "python reference: $(best python3 "$here/reference_convert.py" $flag)"
  cmp -s "$work/out" "$work/expected" || echo "python reference DIFFERS"
done
