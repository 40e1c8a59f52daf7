#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan) and fuzzes each for a
# bounded time, starting from the saved corpus. Any crash or broken property
# fails the run and leaves the input in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh
cmake --preset fuzz -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build --preset fuzz
findings=build/fuzz/findings
mkdir -p "$findings"
status=0
for target in changelog_to_menu menu_to_changelog cli markdown; do
  work=$(mktemp -d)
  cp fuzz/corpus/"$target"/* "$work"/
  echo "== fuzz_$target for ${seconds}s"
  if ! build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len=8192 \
      -artifact_prefix="$findings/$target-" "$work" > "$findings/$target.log" 2>&1; then
    tail -n 30 "$findings/$target.log"
    status=1
  else
    tail -n 1 "$findings/$target.log"
  fi
  rm -rf "$work"
done
exit "$status"
