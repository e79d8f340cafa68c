#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test (the window tests run under virtual X servers); then builds the release
# configuration with the benchmarks, so that neither a warning nor a benchmark that no longer
# compiles goes unnoticed. Both builds treat warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNU_SANITIZE=ON -DTARNU_BENCHMARKS=OFF -DTARNU_WERROR=ON
cmake --build "$build" -j "$jobs"
(cd "$build" && xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs" --timeout 300)
release="$root/build-release"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNU_TESTS=OFF -DTARNU_BENCHMARKS=ON -DTARNU_WERROR=ON
cmake --build "$release" -j "$jobs"
