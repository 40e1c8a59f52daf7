#!/usr/bin/env bash
# Validates the desktop entry and AppStream metadata, builds the Debian
# package, installs it, checks the installed programs from their installed
# paths, and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh desktop-file-utils appstream dpkg-dev
bash scripts/package.sh

echo "== validators"
desktop-file-validate packaging/io.github.orvanto.varnholt.desktop
appstreamcli validate --no-net build/package/packaging/io.github.orvanto.varnholt.metainfo.xml

deb=$(ls build/package/varnholt_*.deb)
echo "== control fields"
# The preview's glyphs: unifont for GZDoom, freedoom for the classic engines.
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in unifont freedoom; do
  # Each name of the field, alternatives too, without its version or arch.
  tr ',|' '\n\n' <<<"$recommends" | sed 's/^[[:space:]]*//; s/[[:space:](:].*//' |
    grep -qx "$package" ||
    { echo "the package does not recommend $package (Recommends: $recommends)"; exit 1; }
done

echo "== install"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "./$deb"
trap 'DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -q varnholt >/dev/null' EXIT

for file in /usr/bin/varnholt /usr/bin/varnholt-convert \
    /usr/share/applications/io.github.orvanto.varnholt.desktop \
    /usr/share/metainfo/io.github.orvanto.varnholt.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/io.github.orvanto.varnholt.svg \
    /usr/share/man/man1/varnholt-convert.1.gz /usr/share/doc/varnholt/copyright; do
  [ -f "$file" ] || { echo "missing after install: $file"; exit 1; }
done

echo "== installed varnholt-convert"
/usr/bin/varnholt-convert --version
/usr/bin/varnholt-convert < tests/data/sample_changelog.txt > build/package/sample-out.txt
cmp build/package/sample-out.txt tests/data/untouched_result.txt
zcat /usr/share/man/man1/varnholt-convert.1.gz > build/package/man.txt
grep -q 'SH EXIT STATUS' build/package/man.txt

echo "== installed varnholt starts headless and closes"
QT_QPA_PLATFORM=offscreen /usr/bin/varnholt &
pid=$!
sleep 2
kill -0 "$pid"
kill -TERM "$pid"
wait "$pid" || true
if kill -0 "$pid" 2>/dev/null; then echo "varnholt did not close"; exit 1; fi

echo "== installed varnholt, driven through AT-SPI"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb tests/with_display.sh \
  /usr/bin/python3 tests/atspi_check.py /usr/bin/varnholt tests/data/sample_changelog.txt \
  tests/data/untouched_result.txt tests/standin_engine.sh
echo "package checks passed"
