#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each on a copy of its committed corpus. FUZZ_SECONDS (default 600) per target, or
# FUZZ_RUNS inputs when set; any finding stops the script with the crashing input under build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
missing=()
for package in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root=(); [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ! -f build-fuzz/build.ninja ]; then
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRIMBLO_FUZZ=ON
fi
targets=(layout level_file scenario remote stored_text)
cmake --build build-fuzz --target "${targets[@]/%/_fuzz}"
mkdir -p build-fuzz/findings
budget=(-max_total_time="${FUZZ_SECONDS:-600}")
[ -n "${FUZZ_RUNS:-}" ] && budget=(-runs="$FUZZ_RUNS")
for target in "${targets[@]}"; do
    work="build-fuzz/corpus/$target"
    mkdir -p "$work"
    cp -n "fuzz/corpus/$target"/* "$work"/
    echo "== $target"
    "build-fuzz/${target}_fuzz" "$work" "${budget[@]}" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="build-fuzz/findings/${target}-" -print_final_stats=1 2>&1 |
        grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" || true
    if ls build-fuzz/findings/"$target"-* >/dev/null 2>&1; then
        echo "error: $target found a problem: $(ls build-fuzz/findings/"$target"-*)" >&2
        exit 1
    fi
done
