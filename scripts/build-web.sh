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
bash scripts/install-deps.sh emscripten dpkg-dev unifont freedoom
# The machine's own Node.js and npm when it has them (emscripten's nodejs
# dependency may be met by another build), else Debian's.
command -v npm >/dev/null || bash scripts/install-deps.sh nodejs npm

# emscripten's tools need Debian's node modules, whichever node is first on
# the PATH.
export NODE_PATH=/usr/share/nodejs
jobs=${VARNHOLT_WEB_JOBS:-4}

# The sources of Debian's zlib, libzip and cmark, zlib's that of the
# installed zlib1g first. A mirror may hold a package but not its update's
# source (the security archive's, say): then the source as each suite apt
# reads lists it.
fetch_source() {  # NAME [VERSION]
  local release
  [ -n "${2:-}" ] && apt-get source -q "$1=$2" && return
  apt-get source -q "$1" && return
  for release in $(apt-get indextargets --format '$(RELEASE)' 'Created-By: Sources' | sort -u); do
    apt-get source -q "$1/$release" && return
  done
  echo "build-web.sh: no source of $1 could be fetched" >&2
  return 1
}
fetch_sources() {
  bash scripts/debian-sources.sh
  mkdir -p "$out/src"
  (cd "$out/src" && fetch_source zlib "$(dpkg-query -W -f='${source:Version}' zlib1g)" &&
    fetch_source libzip && fetch_source cmark)
}

build_dependency() {  # NAME CMAKE-OPTIONS...
  local name=$1
  shift
  local src
  src=$(find "$out/src" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  emcmake cmake -S "$src" -B "$out/src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" "$@" >/dev/null
  cmake --build "$out/src/build-$name" -j "$jobs" >/dev/null
  cmake --install "$out/src/build-$name" >/dev/null
}

if [ ! -f "$deps/lib/libz.a" ] || [ ! -f "$deps/lib/libzip.a" ] ||
  [ ! -f "$deps/lib/libcmark.a" ]; then
  [ -d "$out/src" ] && find "$out/src" -maxdepth 1 -type d -name '*-*' | grep -q . ||
    fetch_sources
  # Debian's zlib source leaves out what its CMake build needs for Windows:
  # its own configure script builds the static library.
  (cd "$(find "$out/src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)" &&
    CHOST=wasm32 emconfigure ./configure --static --prefix="$deps" >/dev/null &&
    emmake make -j "$jobs" install >/dev/null)
  # CMake's type size checks misread emscripten's objects: the sizes are given.
  build_dependency libzip -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4
  build_dependency cmark -DCMARK_TESTS=OFF -DCMARK_SHARED=OFF -DCMARK_STATIC=ON
fi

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
