#!/usr/bin/env bash
# Builds the Debian package build/package/varnholt_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh dpkg-dev
cmake --preset package -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build --preset package
(cd build/package && cpack -G DEB)
ls build/package/varnholt_*.deb
