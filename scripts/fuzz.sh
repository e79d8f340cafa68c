#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz) and runs each for longer than the test does:
#
#     scripts/fuzz.sh [seconds per target, default 300] [targets at once, default 4]
#
# Every fuzz target the build makes runs, under the memory limits of tests/fuzz/RunFuzzTarget.sh
# (512 MB resident, no allocation of 256 MB). For each it prints the executions, the final
# coverage (libFuzzer's cov: and ft: figures) and any crash, leak, timeout or out-of-memory
# input, whose file is kept under build-fuzz/tests/fuzz/runs/<target>/artifacts/. Exits non-zero
# when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-300}
parallel=${2:-4}
"$root/scripts/setup.sh"
build="$root/build-fuzz"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNU_FUZZ=ON
cmake --build "$build" -j "$(nproc)"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
runs="$build/tests/fuzz/runs"
# The targets are the executables the fuzz build wrote next to its seeds, whatever their number.
mapfile -t targets < <(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name '*_fuzz' -printf '%f\n' | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: the build made no fuzz target" >&2
    exit 1
fi
run_target() {
    local target=$1
    bash "$root/tests/fuzz/RunFuzzTarget.sh" "$build/tests/fuzz/$target" "$seconds" "$runs/$target" \
        "$build/tests/fuzz/seeds/$target" "$root/tests/fuzz/regressions/$target" >/dev/null 2>&1
}
pids=()
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
    run_target "$target" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed=1
done
for target in "${targets[@]}"; do
    log="$runs/$target/log"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -E '^#[0-9]+' "$log" | grep -o 'cov: [0-9]* ft: [0-9]*' | tail -1)
    echo "$target: ${executions:-?} executions in ${seconds} s, ${coverage:-no coverage line}, corpus $(find "$runs/$target/corpus" -type f | wc -l) inputs"
    found=$(find "$runs/$target/artifacts" -type f)
    if [ -n "$found" ]; then
        echo "$found" | sed 's/^/  finding: /'
    else
        echo "  no findings"
    fi
done
exit "$failed"
