#!/bin/sh
# Installs what is missing, builds the benchmarks (the core's and the diagram's) in an
# optimised build of their own (build-release/) and runs them. Arguments go to the benchmark program, e.g.
#   tools/bench.sh --benchmark_filter=Read
# BENCH_JOBS sets the build parallelism (default 2).
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_BUILD_UPDATER=OFF
cmake --build build-release --target pelmora4-bench pelmora4-diagram-bench pelmora4-pane-bench pelmora4-editor-bench pelmora4-undo-bench pelmora4-window-bench pelmora4-cli -j "${BENCH_JOBS:-2}"
# The core's save and frame codec benchmarks and the diagram's (which draw offscreen, so
# they run without a display) open the shared reference file when it can be made.
generator=../shared/tools/gen_big_dbc.py
big=build-release/big.dbc
if [ -f "$generator" ] && [ ! -f "$big" ]; then python3 "$generator" "$big" 3000 12; fi
[ -f "$big" ] && export PELMORA_BIG_DBC="$big"
build-release/bench/pelmora4-bench "$@"
QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-diagram-bench "$@"
QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-pane-bench "$@"
QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-editor-bench "$@"

# The whole process as a user runs it: "pelmora4-cli check" on the shared reference
# file (3,000 messages, about 24,000 signals, 3.2 MB): CPU time (user + system) and
# peak memory, beside dbcppp's.
generator=../shared/tools/gen_big_dbc.py
if [ -f "$generator" ]; then
    big=build-release/big.dbc
    [ -f "$big" ] || python3 "$generator" "$big" 3000 12
    # Undo and redo on the same file, with the diagram and the element tree.
    PELMORA_BIG_DBC="$big" QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-undo-bench "$@"
    # Edits, undo and redo in the main window, until painted (goals: edit 50 ms, undo
    # and redo 100 ms, opening 1 s).
    PELMORA_BIG_DBC="$big" QT_QPA_PLATFORM=offscreen build-release/bench/pelmora4-window-bench "$@"
    # The check as a whole process against dbcppp's in-process load, side by side in one
    # run (goals: half its CPU time, peak memory above an empty file 4x the file's size).
    peer=/tmp/peer-dbcppp/dbcppp-load
    if [ ! -x "$peer" ] && [ -x ../shared/peers/build-dbcppp.sh ]; then
        ../shared/peers/build-dbcppp.sh >build-release/peer-build.log 2>&1 || echo "dbcppp did not build (build-release/peer-build.log)"
    fi
    python3 tools/check_vs_peer.py build-release/Pelmora4/cli/pelmora4-cli "$big" "$peer"

    # decode-log of a candump log of 1,000,000 random frames of the reference file to CSV
    # (into /dev/null): frames per second of CPU time (user + system) and of wall time,
    # best of three. Goal: 300,000 frames per second or more.
    log=build-release/big-1M.log
    [ -f "$log" ] || python3 tools/candump_log.py "$big" "$log" 1000000
    best=""
    for run in 1 2 3; do
        /usr/bin/time -f "%U %S %e" -o build-release/decode-log-time.txt build-release/Pelmora4/cli/pelmora4-cli decode-log "$big" "$log" >/dev/null 2>build-release/decode-log-err.txt
        line=$(tail -n 1 build-release/decode-log-time.txt | awk '{ printf "%.3f %.3f", $1 + $2, $3 }')
        best=$(printf '%s\n%s\n' "$best" "$line" | awk 'NF' | sort -n | head -1)
    done
    echo "$best" | awk '{ printf "decode-log of 1,000,000 frames of big.dbc: %.3f s CPU (%.0f frames/s), %.3f s wall (%.0f frames/s)\n", $1, 1e6 / ($1 > 0 ? $1 : 0.001), $2, 1e6 / ($2 > 0 ? $2 : 0.001) }'
    tail -n 1 build-release/decode-log-err.txt
else
    echo "no $generator: whole-process check benchmark skipped"
fi
