#!/usr/bin/env bash
# Builds the web version into build-web/ with Emscripten. With --serve it then serves the page on this machine
# (127.0.0.1, or the address given with --host), port 8080 or the one given with --port.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=false
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
    --serve) serve=true ;;
    --host) host="$2"; shift ;;
    --port) port="$2"; shift ;;
    *) echo "usage: bash scripts/web.sh [--serve [--host ADDRESS] [--port N]]" >&2; exit 2 ;;
    esac
    shift
done

for tool in emcmake emcc python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "error: $tool is missing: run bash scripts/install-deps.sh" >&2
        exit 1
    fi
done
# Debian's Emscripten finds its JavaScript helpers (acorn for the optimiser) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs

if [ ! -f build-web/build.ninja ]; then
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build-web --parallel 4

# What a phone downloads, as served compressed.
total=0
for file in index.wasm index.js index.data; do
    total=$((total + $(gzip -9 -c "build-web/$file" | wc -c)))
done
echo "web build: build-web/index.html; index.wasm + index.js + index.data are $((total / 1024)) KiB gzipped"

if $serve; then
    echo "Serving the game on http://$host:$port/ (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind "$host" --directory build-web
fi
