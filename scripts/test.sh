#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: ctest, then the web build in a headless browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer (FRIMBLO_SKIP_SANITIZERS=1 skips
# them for a quick local run; CI always runs them).
if [ "${FRIMBLO_SKIP_SANITIZERS:-0}" != 1 ]; then
    bash scripts/sanitize.sh
fi
bash scripts/web-test.sh
