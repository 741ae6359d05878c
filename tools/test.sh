#!/bin/sh
# Installs what is missing, builds everything and runs the whole test suite; then
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer; then a
# short bounded fuzz run of the DBC reader, writer and check.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure

# Sanitizers (GCC, Debug): everything, including the Qt program and the updater.
# An invalid access, a leak or undefined behaviour fails the test that shows it;
# the options also hold while the build lists the tests of each test program.
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
(
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
        -DCMAKE_MODULE_LINKER_FLAGS="$sanitize"
    cmake --build build-asan
    ctest --test-dir build-asan --output-on-failure
)

# Fuzzing (clang, libFuzzer): 20,000 inputs from a fixed seed, at most five minutes;
# a new crash or broken round trip fails.
FUZZ_SEED=1 FUZZ_RUNS=20000 tools/fuzz.sh 300
