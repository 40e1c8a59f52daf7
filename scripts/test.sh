#!/usr/bin/env bash
# Builds Varnholt and runs the whole test suite (GUI tests headless). With
# the dev preset it also builds the web workbench (scripts/build-web.sh) and
# runs its tests in Chromium, Firefox and WebKit (tests/web/drivers.mjs),
# WebKit's MiniBrowser on a virtual display: the page is the same whatever
# the preset, so CI, which runs dev and then asan, tests it once.
# Usage: scripts/test.sh [PRESET]   (dev by default; asan for the sanitizers)
# VARNHOLT_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
bash scripts/install-deps.sh
cmake --preset "$preset" -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build --preset "$preset"
ctest --preset "$preset"

if [ "$preset" = dev ]; then
  bash scripts/build-web.sh
  bash scripts/install-deps.sh chromium firefox-esr webkit2gtk-driver
  VARNHOLT_CONVERT=$PWD/build/dev/cli/varnholt-convert \
    bash tests/with_display.sh node --test --test-concurrency=2 tests/web/*.test.mjs
fi
