#!/usr/bin/env bash
# Builds Varnholt and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --target varnholt
exec build/dev/frontend/varnholt
