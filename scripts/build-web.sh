#!/usr/bin/env bash
# Builds the workbench as one self-contained page, build/web/varnholt.html:
# the engine, the Markdown reader (cmark) and the mod writer (libzip, zlib)
# compiled to WebAssembly with Debian's emscripten from the converter's own
# sources, the page's scripts bundled with esbuild, and the glyphs of
# Debian's unifont and freedoom, all inlined into the one file. zlib, libzip
# and cmark are built from the sources of Debian's own packages.
# Usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
deps=$out/deps
bash scripts/install-deps.sh emscripten unifont freedoom
# The machine's own Node.js and npm when it has them (emscripten's nodejs
# dependency may be met by another build), else Debian's.
command -v npm >/dev/null || bash scripts/install-deps.sh nodejs npm

# emscripten's tools need Debian's node modules, whichever node is first on
# the PATH.
export NODE_PATH=/usr/share/nodejs
jobs=${VARNHOLT_WEB_JOBS:-4}

# zlib, libzip and cmark, as WebAssembly.
VARNHOLT_WEB_JOBS=$jobs bash scripts/build-wasm-deps.sh

# The binding and the converter's libraries, as one module with the wasm
# inline.
PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig EM_PKG_CONFIG_PATH=$deps/lib/pkgconfig emcmake cmake -S . -B "$out/wasm" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}" \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH >/dev/null
cmake --build "$out/wasm" -j "$jobs"

# The page's packages, pinned by the lockfile, then the one file.
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund)
fi
node web/tools/make-glyphs.mjs /usr/share/unifont/unifont.hex \
  /usr/share/games/doom/freedoom2.wad "$out/glyphs.bin.gz"
version=$(sed -n 's/^project(varnholt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
node web/build.mjs "$out/wasm/web/varnholt.mjs" "$out/glyphs.bin.gz" "$version" "$out/varnholt.html"
