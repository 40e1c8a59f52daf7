#!/usr/bin/env bash
# Installs the Debian packages that building and testing Varnholt needs, when
# any of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libutfcpp-dev
  qt6-base-dev libqscintilla2-qt6-dev libgl-dev xvfb xauth dbus at-spi2-core python3-pyatspi xdotool
  libzip-dev libcmark-dev pkg-config zip
  freedoom  # the test that holds the built-in IWAD font widths to Freedoom's own
  unifont  # GZDoom's glyphs, which the preview and its tests draw
  chromium firefox-esr webkit2gtk-driver  # the page's tests, in each browser engine
)
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# Another install (a build running beside this one) may hold apt's lock:
# wait for it rather than fail.
wait_lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${wait_lock[@]}" update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_lock[@]}" install -y -q \
  --no-install-recommends "${missing[@]}"
