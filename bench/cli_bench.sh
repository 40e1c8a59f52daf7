#!/usr/bin/env bash
# Times varnholt-convert as a whole process on a 1,000,000-line changelog and
# on its value lists, beside dd copying the larger side's bytes and a
# straightforward Python script of the same rules, for two changelogs: a
# clean one, and one whose every section name holds a blank, so that the
# converter warns once per section as it does for most real changelogs.
# Prints the best of five runs (three for the script), peak memory and the
# ratios.
# Usage: bench/cli_bench.sh [BUILD_DIR] [LINES]   (BUILD_DIR from the release preset)
set -euo pipefail
build=${1:-build/release}
lines=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")
convert="$build/cli/varnholt-convert"

"$build/bench/varnholt-make-sample" "$lines" > "$work/clean.txt"
sed 's/^==/==New /' "$work/clean.txt" > "$work/warning.txt"

# The best wall time of RUNS runs of a command reading $work/in and writing
# $work/out and $work/err, to the millisecond; the peak memory (MiB) of the
# last run goes to $work/rss.
timed() {
  python3 - "$work" "$@" <<'EOF'
import os, subprocess, sys, time
work, runs, command = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
best = float("inf")
for _ in range(runs):
    with open(f"{work}/in", "rb") as i, open(f"{work}/out", "wb") as o, open(f"{work}/err", "wb") as e:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=i, stdout=o, stderr=e)
        _, _, usage = os.wait4(child.pid, 0)
        best = min(best, time.perf_counter() - start)
with open(f"{work}/rss", "w") as rss:
    print(usage.ru_maxrss // 1024, file=rss)
print(f"{best:.3f}")
EOF
}
seconds() { timed 5 "$@"; }
slowly() { timed 3 "$@"; }
ratio() { python3 -c "print(f'{$1 / max($2, 0.001):.2f}')"; }
mib() { echo $(($(stat -c %s "$1") / 1024 / 1024)); }

for corpus in clean warning; do
  cp "$work/$corpus.txt" "$work/in"
  tool=$(seconds "$convert")
  cp "$work/out" "$work/menu.txt"
  warnings=$(wc -l < "$work/err")
  tool_rss=$(cat "$work/rss")
  quiet=$(seconds "$convert" --quiet)
  dd_out=$(seconds dd if="$work/menu.txt" of="$work/copy" bs=1M)
  script=$(slowly python3 "$here/reference_convert.py")
  cmp -s "$work/out" "$work/menu.txt" || echo "python reference DIFFERS"
  echo "== $corpus changelog to menu: $(mib "$work/in") MiB in, $(mib "$work/menu.txt") MiB out, $warnings warnings"
  echo "varnholt-convert $tool s (peak $tool_rss MiB of $(($(mib "$work/in") + $(mib "$work/menu.txt"))) MiB in and out), --quiet $quiet s, dd of the output $dd_out s, Python $script s"
  echo "ratios: $(ratio "$tool" "$dd_out")x dd, --quiet $(ratio "$quiet" "$dd_out")x dd, Python $(ratio "$script" "$tool")x slower"

  grep '^OptionValue' "$work/menu.txt" > "$work/in"
  cp "$work/in" "$work/values.txt"
  tool=$(seconds "$convert" --to-changelog)
  tool_rss=$(cat "$work/rss")
  cp "$work/out" "$work/back.txt"
  dd_in=$(seconds dd if="$work/values.txt" of="$work/copy" bs=1M)
  script=$(slowly python3 "$here/reference_convert.py" --to-changelog)
  cmp -s "$work/out" "$work/back.txt" || echo "python reference DIFFERS"
  echo "== $corpus value lists to changelog: $(mib "$work/values.txt") MiB in, $(mib "$work/back.txt") MiB out"
  echo "varnholt-convert $tool s (peak $tool_rss MiB of $(($(mib "$work/values.txt") + $(mib "$work/back.txt"))) MiB in and out), dd of the input $dd_in s, Python $script s"
  echo "ratios: $(ratio "$tool" "$dd_in")x dd, Python $(ratio "$script" "$tool")x slower"
done
