#!/usr/bin/env bash
# Configures (once) and builds Frimblo into build/ with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
    if [ "${CI:-}" = true ]; then
        # CI builds and tests what ships: Release, every warning an error.
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DFRIMBLO_WERROR=ON
    else
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
fi
cmake --build build
