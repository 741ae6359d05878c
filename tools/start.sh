#!/bin/sh
# Installs what is missing, builds the program and starts it on the example database.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja
cmake --build build --target Pelmora4 DBCExportDLLApp
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
    echo "Start it from a desktop session, or on a virtual one:" >&2
    echo "  xvfb-run -a build/Pelmora4/app/Pelmora4 examples/demo.dbc" >&2
    exit 1
fi
exec build/Pelmora4/app/Pelmora4 examples/demo.dbc
