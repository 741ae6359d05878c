#!/bin/sh
# Installs what is missing, builds the benchmarks (the core's and the diagram's) in an
# optimised build of their own (build-release/) and runs them. Arguments go to the benchmark program, e.g.
#   tools/bench.sh --benchmark_filter=Read
# BENCH_JOBS sets the build parallelism (default 2).
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_UPDATER=OFF
cmake --build build-release --target pelmora4-bench pelmora4-diagram-bench -j "${BENCH_JOBS:-2}"
build-release/bench/pelmora4-bench "$@"
# The diagram's benchmarks draw offscreen, so they run without a display.
QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-diagram-bench "$@"
