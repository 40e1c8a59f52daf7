#!/usr/bin/env bash
# Makes the sources of Debian's packages available to apt-get source: the
# system's own package lists, for sources too (the same archives, so nothing
# else is trusted). Does nothing when they already are.
# Usage: scripts/debian-sources.sh
set -euo pipefail
if apt-get source --print-uris libzip >/dev/null 2>&1; then exit 0; fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
list=/etc/apt/sources.list.d/varnholt-sources.sources
sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources |
  sed 's/^Types: deb$/Types: deb-src/' | "${sudo[@]}" tee "$list" >/dev/null
"${sudo[@]}" apt-get update -q
