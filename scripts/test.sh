#!/usr/bin/env bash
# Builds Varnholt and runs the whole test suite (GUI tests headless).
# Usage: scripts/test.sh [PRESET]   (dev by default; asan for the sanitizers)
# VARNHOLT_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
bash scripts/install-deps.sh
cmake --preset "$preset" -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build --preset "$preset"
ctest --preset "$preset"
