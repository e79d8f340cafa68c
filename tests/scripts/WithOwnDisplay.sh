#!/usr/bin/env bash
# WithOwnDisplay.sh <program> [arguments...]
# Runs a test program with an X server of its own, so that a test that opens real windows can
# neither take key status from another test's window nor lose its own to one, however many
# tests run at once. The server picks a free display number itself (-displayfd), which unlike
# probing for lock files cannot hand one number to two servers started at the same moment.
# Without Xvfb the program runs as it is (its window tests then skip for want of a display).
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
    exec "$@"
fi
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -f "$display_file"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
for _ in $(seq 1 1000); do
    [[ -s $display_file ]] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "WithOwnDisplay: the X server did not start" >&2
        exit 1
    fi
    sleep 0.01
done
if [[ ! -s $display_file ]]; then
    echo "WithOwnDisplay: the X server gave no display number in 10 s" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$display_file")" "$@"
