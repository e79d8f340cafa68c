#!/usr/bin/env bash
# Screenshot of the application's first window under a virtual X server. The app writes every
# frame it presents to $TARNU_SCREENSHOT (other windows beside it as <name>-2.png, ...); this
# starts it, waits until it has presented no new frame for a quiet moment (so what appears
# after the first frame, such as an attached window, is in the picture however slow the
# machine), and stops it. It waits 30 seconds at most for the quiet.
# Usage: scripts/screenshot.sh <out.png> [seconds of quiet] [-- app arguments]
# TARNU_SCALE=2 renders at twice the density; TARNU_BUILD names another build folder, TARNU_APP
# a built application to run instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <out.png> [seconds] [-- app arguments]" >&2; exit 2; }
out=$(realpath -m "$1"); shift
settle=1
if [ $# -ge 1 ] && [ "$1" != "--" ]; then settle=$1; shift; fi
[ $# -ge 1 ] && [ "$1" = "--" ] && shift
app="${TARNU_APP:-${TARNU_BUILD:-$root/build}/tarnu}"
[ -x "$app" ] || { echo "no app at $app: build it first (scripts/run.sh builds it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$out"
export TARNU_SCREENSHOT="$out"
# The app records its own process id, so exactly that process is stopped afterwards.
xvfb-run -a -s "-screen 0 1600x1000x24" sh -c 'echo $$ > "$0"; exec "$@"' "$work/pid" "$app" "$@" &
runner=$!
for _ in $(seq 1 300); do
  [ -f "$out" ] && break
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
# Tenths of a second since the newest frame of any of the app's windows was written.
newest_frame_age() {
  local newest
  newest=$(find "$(dirname "$out")" -maxdepth 1 \( -path "$out" -o -path "${out%.png}-[0-9]*.png" \) \
    -printf '%T@\n' | sort -n | tail -n 1)
  local seconds=${newest%.*} fraction=${newest#*.}
  echo $(( $(date +%s%1N) - seconds * 10 - ${fraction:0:1} ))
}
if [ -f "$out" ]; then
  quiet=$(( ${settle%.*} * 10 ))
  for _ in $(seq 1 300); do
    [ "$(newest_frame_age)" -ge "$quiet" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
  done
fi
[ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
[ -f "$out" ] || { echo "the app presented no frame" >&2; exit 1; }
echo "$out"
