#!/usr/bin/env bash
# Builds the web version and plays it in headless Chromium (tests/web/browser-test.mjs). Where Emscripten,
# Chromium, Node.js or the test's npm package is missing it says so and skips, without failing.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
    echo "browser test skipped: $1 (bash scripts/install-deps.sh installs it)"
    exit 0
}
command -v emcc >/dev/null 2>&1 || skip "Emscripten (emcc) is not installed"
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || skip "Chromium is not installed"
command -v node >/dev/null 2>&1 || skip "Node.js is not installed"
[ -d tests/web/node_modules/playwright-core ] || skip "playwright-core is not installed in tests/web"

bash scripts/web.sh
node tests/web/browser-test.mjs build-web build-web/browser-test
