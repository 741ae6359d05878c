#!/bin/sh
# Installs what is missing, builds the program and starts it on the example database.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
build/Pelmora4/cli/pelmora4-cli check examples/demo.dbc
