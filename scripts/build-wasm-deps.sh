#!/usr/bin/env bash
# Builds zlib, libzip and cmark for WebAssembly with Debian's emscripten,
# from the sources of Debian's own packages, into build/web/deps (lib/,
# include/ and their pkg-config files). The page (scripts/build-web.sh) and
# the npm package (scripts/build-npm.sh) link the same copy. Does nothing
# when they are built already.
# Usage: scripts/build-wasm-deps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/web
deps=$out/deps
bash scripts/install-deps.sh emscripten dpkg-dev
export NODE_PATH=/usr/share/nodejs
jobs=${VARNHOLT_WEB_JOBS:-4}

if [ -f "$deps/lib/libz.a" ] && [ -f "$deps/lib/libzip.a" ] && [ -f "$deps/lib/libcmark.a" ]; then
  exit 0
fi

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
  echo "build-wasm-deps.sh: no source of $1 could be fetched" >&2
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
