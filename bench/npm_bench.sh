#!/usr/bin/env bash
# Times the npm package's varnholt-convert (WebAssembly on Node.js) beside
# the native converter, in one run on the same files: a 1,000,000-line
# changelog to a menu (a clean one, and one that warns once per section) and
# its value lists back, and the start-up for a small changelog. Prints the
# best of five runs of each and the ratios; the outputs are compared too.
# Usage: bench/npm_bench.sh [NATIVE] [PACKAGE_BIN] [LINES]
#   NATIVE       the native converter (default build/release/cli/varnholt-convert,
#                else build/dev's)
#   PACKAGE_BIN  the package's launcher (default build/npm/package/bin/varnholt-convert.js,
#                from scripts/build-npm.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/release/cli/varnholt-convert}
[ -x "$native" ] || native=build/dev/cli/varnholt-convert
package=${2:-build/npm/package/bin/varnholt-convert.js}
lines=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A changelog of sections of twenty items, some with accented letters.
python3 - "$lines" > "$work/clean.txt" <<'EOF2'
import sys
lines = int(sys.argv[1])
out = []
for i in range(lines):
    if i % 21 == 0:
        out.append(f"==Section{i // 21}")
    elif i % 7 == 3:
        out.append(f"-Fixed the caf\u00e9 door {i} and the r\u00e9sum\u00e9 screen")
    else:
        out.append(f"-Changed item number {i} of the mod's weapons and maps")
sys.stdout.write("\n".join(out))
EOF2
sed 's/^==/==New /' "$work/clean.txt" > "$work/warning.txt"

# The best wall time of five runs of a command from $work/in to $work/out,
# and the best processor time (user and system, all threads): on a busy
# machine the second still compares the two converters' work.
best() {
  python3 - "$work" "$@" <<'EOF2'
import os, subprocess, sys, time
work, command = sys.argv[1], sys.argv[2:]
wall = cpu = float("inf")
for _ in range(5):
    with open(f"{work}/in", "rb") as i, open(f"{work}/out", "wb") as o, open(f"{work}/err", "wb") as e:
        start = time.perf_counter()
        child = subprocess.Popen(command, stdin=i, stdout=o, stderr=e)
        _, _, usage = os.wait4(child.pid, 0)
        wall = min(wall, time.perf_counter() - start)
        cpu = min(cpu, usage.ru_utime + usage.ru_stime)
print(f"{wall:.3f} {cpu:.3f}")
EOF2
}
ratio() { python3 -c "print(f'{$1 / max($2, 0.001):.2f}')"; }

# One comparison: the same input and options for both; the outputs must match.
side_by_side() {  # NAME OPTIONS...
  local name=$1
  shift
  local a b
  read -r a a_cpu < <(best "$native" "$@")
  cp "$work/out" "$work/native.out"
  cp "$work/err" "$work/native.err"
  read -r b b_cpu < <(best node "$package" "$@")
  cmp -s "$work/out" "$work/native.out" && cmp -s "$work/err" "$work/native.err" ||
    echo "OUTPUTS DIFFER: $name"
  echo "$name: native $a s (processor $a_cpu s), npm $b s (processor $b_cpu s):" \
    "$(ratio "$b" "$a")x the time, $(ratio "$b_cpu" "$a_cpu")x the processor time"
}

echo "== $lines lines, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
cp "$work/clean.txt" "$work/in"
side_by_side "clean changelog to menu"
grep '^OptionValue' "$work/out" > "$work/values.txt"
cp "$work/warning.txt" "$work/in"
side_by_side "changelog to menu, $(grep -c '^==' "$work/warning.txt") warnings"
cp "$work/values.txt" "$work/in"
side_by_side "value lists to changelog" --to-changelog

# What no conversion on Node.js can go below: Node.js starting and reading
# the input into memory of its own, which the kernel hands out page by page
# (the native converter maps the file instead).
for input in clean values; do
  cp "$work/$input.txt" "$work/in"
  read -r floor floor_cpu < <(best node -e 'require("fs").readFileSync(0)')
  echo "node reading the $input input alone: $floor s (processor $floor_cpu s)"
done

echo "== start-up: a small changelog to menu"
cp tests/data/sample_changelog.txt "$work/in"
side_by_side "small changelog"
read -r alone alone_cpu < <(best node -e 0)
echo "node -e 0 alone: $alone s (processor $alone_cpu s)"
