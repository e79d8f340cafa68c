#!/usr/bin/env bash
# Installs what is missing, builds the application in release mode and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNU_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target tarnu
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tarnu" "$@"
fi
exec "$build/tarnu" "$@"
