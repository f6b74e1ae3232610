#!/usr/bin/env bash
# Builds the benchmarks and prints one table: the contact pass against Bullet and a plain sweep, frames of a running
# level by chain length, a whole level, frames by level length, a game scene load, a stored write, rendered frames,
# and a whole `--autoplay 10` process. BENCH_CPUS pins every program but the renderer to those cores (for example
# BENCH_CPUS=2); BUILD_DIR picks the build folder (build); BENCH_BUILD=0 runs the programs already there without
# building. The raw results stay in $BUILD_DIR/bench-results.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
results="$build/bench-results"
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi

if [ "${BENCH_BUILD:-1}" != 0 ]; then
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    ninja -C "$build" -j4 contact_bench level_bench store_bench render_bench frimblo >/dev/null
fi
mkdir -p "$results"

run() {
    local name="$1"
    shift
    echo "running $name ..." >&2
    "${pin[@]}" "$build/$name" --benchmark_format=json --benchmark_out="$results/$name.json" \
        --benchmark_out_format=json "$@" >/dev/null 2>"$results/$name.log" || {
        echo "$name failed, see $results/$name.log" >&2
        return 1
    }
}

run contact_bench
run level_bench
run store_bench
# Software GL with two threads on two cores (BENCH_RENDER_CPUS, 0,1 by default), as on a two-core phone.
pin=(taskset -c "${BENCH_RENDER_CPUS:-0,1}")
LP_NUM_THREADS=2 run render_bench --benchmark_filter=540x960 || true
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then pin=(taskset -c "$BENCH_CPUS"); fi

echo "running --autoplay 10 ..." >&2
data="$(mktemp -d)"
start=$(date +%s.%N)
"${pin[@]}" "$build/frimblo" --headless --autoplay 10 --data-dir "$data" >"$results/autoplay.txt" 2>&1 || true
end=$(date +%s.%N)
rm -rf "$data"
echo "$start $end" >"$results/autoplay.time"

echo "cores $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), pinned to ${BENCH_CPUS:-no cores}, renderer to ${BENCH_RENDER_CPUS:-0,1}"
python3 scripts/bench_table.py "$results"
