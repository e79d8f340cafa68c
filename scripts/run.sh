#!/usr/bin/env bash
# Installs what is missing, builds the application in release mode and runs it.
#
# With a display it opens the settings window. Without one (no DISPLAY) it runs the application
# in a virtual X server instead, saves a picture of each tab (General, Icons, More) and of the
# introduction shown on a first run in a folder, prints where the pictures are and exits.
#
# TARNU_APP=<built tarnu> runs that binary and skips installing and building.
# TARNU_PICTURES=<folder> puts the pictures there (default: screenshots/ in the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${TARNU_APP:-}" ]; then
  app=$(realpath "$TARNU_APP")
  [ -x "$app" ] || { echo "TARNU_APP=$TARNU_APP is not an executable" >&2; exit 1; }
else
  "$root/scripts/setup.sh"
  build="$root/build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNU_TESTS=OFF
  cmake --build "$build" -j "$(nproc)" --target tarnu
  app="$build/tarnu"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

pictures=$(realpath -m "${TARNU_PICTURES:-$root/screenshots}")
mkdir -p "$pictures"
# Each picture is taken in a home of its own, so the user's icon library and settings are left
# alone and the first run's introduction shows where it should.
homes=$(mktemp -d)
trap 'rm -rf "$homes"' EXIT

# A home whose user has already seen the introduction.
returning_home() {
  local home=$1 preferences="$1/data/group-containers/group.pelmo.folder/Library/Preferences"
  mkdir -p "$preferences"
  cat >"$preferences/group.pelmo.folder.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>tarnu_onboarding_completed</key><true/></dict></plist>
PLIST
}

# picture <name> <home> [VAR=value...]: the application's window, and any window attached to it
# (as <name>-2.png, ...), a moment after its first frame.
# The introduction opens a moment after the window's first frame: its picture waits for a longer
# quiet, so that a slow or busy machine still has it in the picture.
picture() {
  local name=$1 home=$2 quiet=2
  [ "$name" = Introduction ] && quiet=5
  shift 2
  rm -f "$pictures/$name.png" "$pictures/$name"-[0-9]*.png
  # A virtual X server started beside others now and then loses the race for its display
  # number: try again before giving up.
  for _ in 1 2 3; do
    env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" "$@" \
      TARNU_APP="$app" "$root/scripts/screenshot.sh" "$pictures/$name.png" "$quiet" >/dev/null 2>"$homes/log" && return
  done
  cat "$homes/log" >&2
  echo "could not take the picture $name.png" >&2
  exit 1
}

for tab in General Icons More; do
  home="$homes/$tab"
  returning_home "$home"
  picture "$tab" "$home" TARNU_TAB="$tab"
done
picture Introduction "$homes/first-run"

echo "No display: the application ran in a virtual X server. Pictures of its window are in $pictures:"
for file in "$pictures"/*.png; do
  echo "  $(basename "$file")"
done
