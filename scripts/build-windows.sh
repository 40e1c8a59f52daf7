#!/usr/bin/env bash
# Cross-builds varnholt-convert.exe for 64-bit Windows with Debian's MinGW-w64
# into build/windows/ (one static executable), and runs the converter's
# process tests against it under Wine. libzip and cmark are built from the
# sources of Debian's own packages, zlib comes from libz-mingw-w64-dev.
# Usage: scripts/build-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/windows
deps=$out/deps
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev

# The sources of Debian's libzip and cmark.
fetch_sources() {
  bash scripts/debian-sources.sh
  mkdir -p "$out/src"
  (cd "$out/src" && apt-get source -q libzip cmark)
}

toolchain=$root/cmake/mingw-w64.cmake
build_dependency() {  # NAME CMAKE-OPTIONS...
  local name=$1
  shift
  local src
  src=$(find "$out/src" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  cmake -S "$src" -B "$out/src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$deps" "$@"
  cmake --build "$out/src/build-$name"
  cmake --install "$out/src/build-$name"
}

if [ ! -f "$deps/lib/libzip.a" ] || [ ! -f "$deps/lib/libcmark.a" ]; then
  fetch_sources
  build_dependency libzip -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
  build_dependency cmark -DCMARK_TESTS=OFF -DCMARK_SHARED=OFF -DCMARK_STATIC=ON
fi

# CLI11 is headers alone: a copy of them, without the host's include folder.
mkdir -p "$deps/cli11"
cp -r /usr/include/CLI "$deps/cli11/"

export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR=
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DVARNHOLT_WINDOWS_DEPS="$deps" -DVARNHOLT_CLI11_INCLUDE="$deps/cli11" \
  -DVARNHOLT_BUILD_GUI=OFF -DVARNHOLT_BUILD_TESTS=OFF -DVARNHOLT_WERROR="${VARNHOLT_WERROR:-OFF}"
cmake --build "$out" --target varnholt-convert
exe=$out/cli/varnholt-convert.exe
echo "Built $exe"

# The converter's process tests, under Wine in a prefix of its own.
# Debian's wine64 puts its loader outside the PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEPREFIX=$out/wine WINEDEBUG=-all
"$wine" wineboot --init >/dev/null 2>&1 || true
python3 tests/cli_process_test.py "$wine" "$exe"
