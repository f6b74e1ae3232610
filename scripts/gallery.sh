#!/usr/bin/env bash
# Renders docs/gallery/*.png, one screenshot a scenario in docs/gallery/scenarios/, headless and off screen.
# Usage: bash scripts/gallery.sh [build folder]   (builds frimblo first when it is missing)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -x "$build/frimblo" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ninja -C "$build" -j4 frimblo
fi

gallery="$root/docs/gallery"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
count=0
for scenario in "$gallery"/scenarios/*.json; do
    name="$(basename "$scenario" .json)"
    # Each shot starts from a fresh install of its own, so no shot leans on another's saved state. Shots keep
    # their smooth edges on software GL too, where frames otherwise go without multisampling.
    if ! "$build/frimblo" --headless --data-dir "$data/$name" --scenario "$scenario" --msaa 4 \
        --screenshot "$gallery/$name.png" > /dev/null 2> "$data/$name.log"; then
        echo "gallery: $name failed:" >&2
        tail -5 "$data/$name.log" >&2
        exit 1
    fi
    count=$((count + 1))
    echo "gallery: $name.png"
done
echo "gallery: $count screenshots in docs/gallery"
