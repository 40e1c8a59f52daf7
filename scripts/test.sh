#!/usr/bin/env bash
# Builds Varnholt and runs the whole test suite (GUI tests headless). With
# the dev preset it also builds the web workbench (scripts/build-web.sh) and
# runs its tests in Chromium, Firefox and WebKit (tests/web/drivers.mjs),
# WebKit's MiniBrowser on a virtual display, and builds the npm package
# (scripts/build-npm.sh) and tests it with the GitHub Action and GitLab
# template: they are the same whatever the preset, so CI, which runs dev and
# then asan, tests them once.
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
  VARNHOLT_CONVERT=$PWD/build/dev/cli/varnholt-convert \
    bash tests/with_display.sh node --test --test-concurrency=2 tests/web/*.test.mjs

  # The converter as an npm package, held to the native one, and the GitHub
  # Action and GitLab template that run it, with their validators.
  bash scripts/build-npm.sh
  if [ ! -d tests/ci/node_modules ] ||
    [ tests/ci/package-lock.json -nt tests/ci/node_modules/.package-lock.json ]; then
    (cd tests/ci && npm ci --no-audit --no-fund)
  fi
  VARNHOLT_CONVERT=$PWD/build/dev/cli/varnholt-convert \
    node --test tests/npm/package.test.mjs tests/ci/action.test.mjs tests/ci/gitlab.test.mjs
fi
