#!/usr/bin/env bash
# Screenshot of the application's first window under a virtual X server. The app writes every
# frame it presents to $TARNU_SCREENSHOT (other windows beside it as <name>-2.png, ...); this
# starts it, waits for the first frame and a moment more, and stops it.
# Usage: scripts/screenshot.sh <out.png> [seconds to keep running after the first frame] [-- app arguments]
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
[ -f "$out" ] && sleep "$settle"
[ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
[ -f "$out" ] || { echo "the app presented no frame" >&2; exit 1; }
echo "$out"
