#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test (the window tests run under virtual X servers); then builds the release
# configuration with the benchmarks, so that neither a warning nor a benchmark that no longer
# compiles goes unnoticed. Both builds treat warnings as errors. Last, the fuzz targets are built
# with clang and each runs for 20 seconds (scripts/fuzz.sh runs them for longer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNU_SANITIZE=ON -DTARNU_BENCHMARKS=OFF -DTARNU_WERROR=ON
cmake --build "$build" -j "$jobs"
# CTest runs each test in a process of its own; running every test program whole as well catches
# tests that only pass alone (state one test leaves behind for the next). The programs get the
# sanitizer settings CTest gives them.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$build" && xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    set -euo pipefail
    ctest --output-on-failure -j "$1" --timeout 300
    failed=()
    for program in $(find . -maxdepth 2 -type f -name "*_tests" -perm -u+x | sort); do
        echo "== $program, whole"
        "$program" --gtest_brief=1 || failed+=("$program")
    done
    if ((${#failed[@]})); then
        echo "failed when run whole: ${failed[*]}" >&2
        exit 1
    fi
' run-tests "$jobs")
release="$root/build-release"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNU_TESTS=OFF -DTARNU_BENCHMARKS=ON -DTARNU_WERROR=ON
cmake --build "$release" -j "$jobs"
fuzz="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNU_FUZZ=ON -DTARNU_WERROR=ON
cmake --build "$fuzz" -j "$jobs"
(cd "$fuzz" && ctest --output-on-failure -L fuzz -j "$(( jobs < 4 ? jobs : 4 ))")
