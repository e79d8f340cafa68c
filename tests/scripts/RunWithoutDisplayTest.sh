#!/usr/bin/env bash
# run.sh on a machine without a display, with an application already built: it must save a
# picture of each tab and of the first run's introduction, say where they are, and exit 0.
# Usage: RunWithoutDisplayTest.sh <scripts/run.sh> <built tarnu>
set -uo pipefail
run_script=$1
app=$2
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT

output=$(env -u DISPLAY -u WAYLAND_DISPLAY TARNU_APP="$app" TARNU_PICTURES="$pictures" \
  timeout 240 bash "$run_script" 2>&1)
status=$?
echo "$output"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

[ "$status" -eq 0 ] || fail "run.sh exited with $status"
for name in General Icons More Introduction; do
  file="$pictures/$name.png"
  if [ ! -s "$file" ]; then
    fail "no picture $name.png"
    continue
  fi
  # A PNG of the window: the signature, then an image header of at least 600 by 450 pixels.
  [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$name.png is not a PNG"
  width=$((16#$(od -An -tx1 -j16 -N4 "$file" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$file" | tr -d ' \n')))
  [ "$width" -ge 600 ] && [ "$height" -ge 450 ] || fail "$name.png is $width by $height pixels"
done
# The introduction is a window attached to the settings window on a first run only.
[ -s "$pictures/Introduction-2.png" ] || [ "$(stat -c %s "$pictures/Introduction.png")" -ne "$(stat -c %s "$pictures/General.png")" ] ||
  fail "the first run's picture shows no introduction"
grep -q "$pictures" <<<"$output" || fail "run.sh did not say where the pictures are"
[ "$failures" -eq 0 ]
