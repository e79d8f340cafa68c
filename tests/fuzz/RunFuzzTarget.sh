#!/usr/bin/env bash
# Runs one fuzz target for a bounded time:
#
#     RunFuzzTarget.sh <target program> <seconds> <run folder> <corpus folder>...
#
# The run folder is emptied, then gets a working corpus (a copy of the given corpus folders: the
# generated seeds and the inputs that once failed, which the target replays first), the log and
# any crash, leak, timeout or out-of-memory input libFuzzer writes. Exits non-zero when the target
# found one. A run may hold 512 MB resident and make no single allocation of 256 MB or more, so
# an input that makes a decoder ask for a huge buffer is a finding, not a slow pass.
set -uo pipefail
program=$1 seconds=$2 run=$3
shift 3
rm -rf "$run"
mkdir -p "$run/corpus" "$run/artifacts"
for folder in "$@"; do
    [ -d "$folder" ] && find "$folder" -maxdepth 1 -type f ! -name '.*' ! -name written -exec cp {} "$run/corpus/" \;
done
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The address sanitizer keeps freed memory aside (256 MB by default) to catch its later use; at
# tens of thousands of inputs a second that alone nears the limit above, and libFuzzer would
# report memory the code under test no longer holds. A smaller quarantine still catches a use
# soon after the free.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Standard error of the code under test is closed (the colour parser logs each bad text);
# libFuzzer and the sanitizers still report on a copy of it.
"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 -malloc_limit_mb=256 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/" "$run/corpus" 2>&1 | tee "$run/log" | grep -v -E '^#[0-9]+.*(NEW|REDUCE|pulse)'
status=${PIPESTATUS[0]}
for artifact in "$run"/artifacts/*; do
    [ -e "$artifact" ] && echo "finding: $artifact"
done
exit "$status"
