#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window where there is a display, the autopilot where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/frimblo "$@"
else
    exec ./build/frimblo --headless --autoplay 3 "$@"
fi
