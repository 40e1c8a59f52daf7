#!/usr/bin/env bash
# Builds the Debian package build/package/varnholt_<version>_<arch>.deb,
# build/package/varnholt-convert-<version>-windows-x86_64.zip: the converter
# for Windows with the README and the licence, and
# build/package/varnholt-<version>.html: the workbench as one page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh dpkg-dev
cmake --preset package -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build --preset package
(cd build/package && cpack -G DEB)
ls build/package/varnholt_*.deb

# The converter for Windows, with the README and the licence, in a zip.
bash scripts/build-windows.sh
version=$(sed -n 's/^project(varnholt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bundle=build/package/varnholt-convert-$version-windows-x86_64
rm -rf "$bundle" "$bundle.zip"
mkdir -p "$bundle"
cp build/windows/cli/varnholt-convert.exe "$bundle/"
cp README.md "$bundle/README.md"
cp LICENSE "$bundle/LICENSE.txt"
(cd build/package && zip -q -X -r "$(basename "$bundle").zip" "$(basename "$bundle")")
ls "$bundle.zip"

# The workbench as one page, for any system's browser or a static host.
bash scripts/build-web.sh
cp build/web/varnholt.html "build/package/varnholt-$version.html"
ls "build/package/varnholt-$version.html"
