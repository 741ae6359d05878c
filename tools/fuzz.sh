#!/bin/sh
# Fuzzes the DBC reader, the check and the write round trip with libFuzzer.
#
#   tools/fuzz.sh [SECONDS]      (default 60)
#
# Builds the fuzz target with clang in build-fuzz/, seeds it with the shared corpus
# (../shared/corpus, skipped when absent), examples/ and fuzz/regressions/, and keeps
# what it learns in build-fuzz/corpus/ (never committed). Exits 1 and prints the
# reproducer's path when it finds a crash, a leak, a hang or a broken round trip.
#
# The inputs under fuzz/pending/ are known bugs waiting for a fix: inputs that show
# the same kind of round-trip violation are not findings (the target says so once).
# Crashes, leaks and hangs are always findings.
set -eu
cd "$(dirname "$0")/.."

seconds=${1:-60}
case "$seconds" in
    '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DPELMORA_FUZZ=ON -DPELMORA_BUILD_UPDATER=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pelmora4-fuzz

# Seeds: every DBC file we may read, flattened into one folder (the shared corpus
# also holds licences and an index that are no DBC files).
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$build/corpus"
for folder in ../shared/corpus examples fuzz/regressions; do
    [ -d "$folder" ] || continue
    find "$folder" -type f -iname '*.dbc' | {
        n=0
        while IFS= read -r file; do
            n=$((n + 1))
            cp "$file" "$seeds/$(basename "$folder")-$n.dbc"
        done
    }
done

artifacts="$build/findings/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$artifacts"

set -- -max_total_time="$seconds" -max_len=200000 -timeout=20 -rss_limit_mb=2048 \
    -dict=fuzz/dbc.dict -artifact_prefix="$artifacts/" -print_final_stats=1
# FUZZ_RUNS and FUZZ_SEED make a run repeatable (CI), instead of bounded by time.
if [ -n "${FUZZ_RUNS:-}" ]; then
    set -- "$@" -runs="$FUZZ_RUNS"
fi
if [ -n "${FUZZ_SEED:-}" ]; then
    set -- "$@" -seed="$FUZZ_SEED"
fi

status=0
PELMORA_FUZZ_KNOWN_DIR=fuzz/pending "$build/fuzz/pelmora4-fuzz" "$@" "$build/corpus" "$seeds" || status=$?

found=$(find "$artifacts" -type f | sort)
if [ -n "$found" ]; then
    echo "fuzz: findings (reproduce with $build/fuzz/pelmora4-fuzz FILE):" >&2
    echo "$found" | sed 's/^/  /' >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "fuzz: libFuzzer failed with status $status" >&2
    exit 1
fi
rmdir "$artifacts"
echo "fuzz: nothing found"
