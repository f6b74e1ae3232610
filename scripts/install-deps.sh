#!/usr/bin/env bash
# Installs the Debian 12 packages Frimblo builds, tests and plays with, and only those that are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libglm-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev
    libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core
    libcli11-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev python3
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
