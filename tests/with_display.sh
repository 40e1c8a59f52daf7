#!/usr/bin/env bash
# Runs a command under a virtual display of its own and a private session bus,
# as a desktop session would offer them. Xvfb picks a free display and names
# it once it accepts clients, so there is no race with other servers.
# Usage: tests/with_display.sh COMMAND [ARG...]
set -euo pipefail
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$ready" ] || { echo "Xvfb did not name a display"; exit 1; }
export DISPLAY=":$(head -n 1 "$ready")"
dbus-run-session -- "$@"
