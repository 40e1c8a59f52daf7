#!/usr/bin/env bash
# Builds varnholt-convert as an npm package for Node.js 18 or later: the
# converter's own cli/ compiled to WebAssembly with Debian's emscripten (the
# machine's file system, standard streams as bytes, the exit status), with a
# launcher as its `bin`, packed with npm pack into
# build/npm/varnholt-convert-VERSION.tgz. zlib, libzip and cmark are the
# page's (scripts/build-wasm-deps.sh). The version is the top CMakeLists.txt's.
# Usage: scripts/build-npm.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/npm
deps=$root/build/web/deps
bash scripts/install-deps.sh emscripten libcli11-dev
command -v npm >/dev/null || bash scripts/install-deps.sh nodejs npm
export NODE_PATH=/usr/share/nodejs
jobs=${VARNHOLT_WEB_JOBS:-4}

VARNHOLT_WEB_JOBS=$jobs bash scripts/build-wasm-deps.sh

# CLI11 is headers alone: a copy of them, without the host's include folder.
mkdir -p "$out/cli11"
cp -r /usr/include/CLI "$out/cli11/"

# Without a thread for the warnings: they are found after the conversion.
PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig EM_PKG_CONFIG_PATH=$deps/lib/pkgconfig emcmake cmake -S . \
  -B "$out/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_NODE_CLI=ON \
  -DVARNHOLT_WARNINGS_THREAD=OFF -DVARNHOLT_CLI11_INCLUDE="$out/cli11" \
  -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}" \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH >/dev/null
cmake --build "$out/wasm" -j "$jobs" --target varnholt-convert

# The package: the launcher, the module and its wasm, the README and the
# licence, at the project's version.
version=$(sed -n 's/^project(varnholt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=$out/package
rm -rf "$package"
mkdir -p "$package/bin" "$package/lib"
cp npm/bin/varnholt-convert.js "$package/bin/"
cp npm/lib/ci-report.js "$package/lib/"
cp "$out/wasm/cli/varnholt-convert.js" "$out/wasm/cli/varnholt-convert.wasm" "$package/lib/"
cp npm/README.md "$package/README.md"
cp LICENSE "$package/LICENSE"
node -e '
  const fs = require("fs");
  const [template, version, target] = process.argv.slice(1);
  const manifest = JSON.parse(fs.readFileSync(template, "utf8"));
  manifest.version = version;
  fs.writeFileSync(target, JSON.stringify(manifest, null, 2) + "\n");
' npm/package.json "$version" "$package/package.json"
rm -f "$out"/varnholt-convert-*.tgz
(cd "$out" && npm pack --silent ./package >/dev/null)
echo "Built $out/varnholt-convert-$version.tgz"
