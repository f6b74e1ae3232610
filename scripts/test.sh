#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite: ctest, then the web build in a headless browser.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/web-test.sh
