#!/usr/bin/env bash
# Start-up time to the first presented frame of the built application: launches it once with
# nothing cached, then N times more (default 20), one after the other, each with TARNU_FIRST_FRAME
# set to the moment it was launched, reads the "first frame: <ms> ms" line it prints, stops it,
# and prints the first launch's time, then the minimum, median and maximum of the others. The
# first launch keeps what it caches for the later ones (the text measurements of its window, and
# for a user other than root the parsed compose table): the later launches are warm starts, the
# first a cold one. All runs share one virtual X server started for them; with --display the
# runs use the current $DISPLAY instead.
# Usage: scripts/first_frame.sh [--display] [runs] [-- app arguments]
# TARNU_BUILD names the build folder (default build-release), TARNU_APP a built application.
# The app runs with its own empty data, settings and cache folders, so every run starts alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
use_display=0
if [ "${1:-}" = "--display" ]; then use_display=1; shift; fi
runs=20
if [ $# -ge 1 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
[ $# -ge 1 ] && [ "$1" = "--" ] && shift
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [--display] [runs] [-- app arguments]" >&2; exit 2; }
app="${TARNU_APP:-${TARNU_BUILD:-$root/build-release}/tarnu}"
[ -x "$app" ] || { echo "no app at $app: build it first (a Release build)" >&2; exit 1; }

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$use_display" = 0 ]; then
  # The server writes the number of the display it took once it accepts connections. By default
  # an X server resets itself whenever its last client leaves, and the next client's connection
  # waits for that (25-45 ms here): a desktop's server, which always has other clients, never
  # does, so neither does this one (-noreset).
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "the X server did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
fi
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY to run on" >&2; exit 1; }
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

# One run: the milliseconds it printed, or nothing when it presented no frame in 20 seconds.
# The app's output comes through a pipe that this shell blocks on, so the waiting starts no
# process and takes no processor time while the app starts (polling a file every few
# milliseconds would compete with the app it measures).
fifo="$work/out"
mkfifo "$fifo"
# With a number of seconds as its first argument, the run goes on that long after its frame
# before it is stopped (for the writing of what it caches).
run_once() {
  local pid line="" found="" linger=0
  if [ "${1:-}" = "--linger" ]; then linger=$2; shift 2; fi
  TARNU_FIRST_FRAME=$EPOCHREALTIME "$app" "$@" >"$fifo" 2>/dev/null &
  pid=$!
  exec {out}<"$fifo"
  while IFS= read -r -t 20 -u "$out" line; do
    case "$line" in "first frame: "*) found=$line; break ;; esac
  done
  [ -n "$found" ] && [ "$linger" != 0 ] && sleep "$linger"
  kill "$pid" 2>/dev/null || true
  exec {out}<&-
  wait "$pid" 2>/dev/null || true
  found=${found#first frame: }
  echo "${found% ms}"
}

cold=$(run_once --linger 1 "$@")
[ -n "$cold" ] || { echo "the first launch presented no frame" >&2; exit 1; }
echo "first frame of the first launch (nothing cached): $cold ms"
[ -s "$XDG_CACHE_HOME/tarnu/text-measurements" ] ||
  echo "the first launch kept no text measurements: the later launches start cold too" >&2

times=()
for i in $(seq 1 "$runs"); do
  ms=$(run_once "$@")
  [ -n "$ms" ] || { echo "run $i presented no frame" >&2; exit 1; }
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -g | awk -v runs="$runs" '
  { v[NR] = $1 }
  END {
    median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "first frame over %d later launches: min %.1f ms, median %.1f ms, max %.1f ms\n", runs, v[1], median, v[NR]
  }'
