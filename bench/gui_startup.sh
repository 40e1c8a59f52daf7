#!/usr/bin/env bash
# Start-up to the first painted window, the form beside a bare Qt window,
# best of ten process runs each. Run under a display (xvfb-run) or with
# QT_QPA_PLATFORM=offscreen. Usage: bench/gui_startup.sh [BUILD_DIR]
set -euo pipefail
probe=${1:-build/release}/bench/varnholt-startup-probe
for kind in bare form; do
  best=$(python3 - "$probe" "$kind" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(10):
    start = time.perf_counter()
    subprocess.run([sys.argv[1], sys.argv[2]], check=True, stderr=subprocess.DEVNULL)
    runs.append(time.perf_counter() - start)
print(f"{min(runs) * 1000:.0f} ms")
PY
)
  echo "$kind: $best"
done
