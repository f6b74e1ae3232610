#!/usr/bin/env bash
# Installs the Debian 12 packages Frimblo builds, tests and plays with, and only those that are missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libglm-dev nlohmann-json3-dev libsqlite3-dev libspdlog-dev libfmt-dev
    libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core fonts-comfortaa fonts-font-awesome
    libcli11-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev python3
)

# The web build and its browser test. Where these cannot be installed the native build still goes on, and the
# test command says the browser test was skipped.
web_packages=(emscripten chromium)
# A machine may have a Node.js of its own that bundles npm, which Debian's npm would conflict with.
command -v node >/dev/null 2>&1 || web_packages+=(nodejs)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

missing_of() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            echo "$package"
        fi
    done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_web < <(missing_of "${web_packages[@]}")

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_web[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        as_root=()
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    elif [ ${#missing[@]} -gt 0 ]; then
        echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
        exit 1
    else
        echo "warning: the web build's packages are missing and neither root nor sudo is available: ${missing_web[*]}" >&2
        missing_web=()
    fi
    export DEBIAN_FRONTEND=noninteractive
    if [ ${#missing[@]} -gt 0 ] || [ ${#missing_web[@]} -gt 0 ]; then "${as_root[@]}" apt-get update -q; fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    if [ ${#missing_web[@]} -gt 0 ]; then
        echo "Installing missing packages of the web build: ${missing_web[*]}"
        "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing_web[@]}" ||
            echo "warning: the web build's packages could not be installed: ${missing_web[*]}" >&2
    fi
fi

# The browser test's one npm package, at the version the lock file pins, into tests/web/node_modules.
web_test="$(dirname "$0")/../tests/web"
installed_lock="$web_test/node_modules/.installed-from-lock.json"
if command -v npm >/dev/null 2>&1 && ! cmp -s "$web_test/package-lock.json" "$installed_lock"; then
    echo "Installing the browser test's npm packages into $web_test/node_modules"
    if (cd "$web_test" && npm ci --no-audit --no-fund --loglevel=error); then
        cp "$web_test/package-lock.json" "$installed_lock"
    else
        echo "warning: the browser test's npm packages could not be installed" >&2
    fi
fi
