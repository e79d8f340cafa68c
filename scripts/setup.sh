#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build clang-14 libclang-rt-14-dev
  libsdl2-dev libx11-dev libxext-dev libxi-dev libxcomposite-dev libcairo2-dev libpango1.0-dev libplist-dev libicu-dev libpng-dev libjpeg-dev libopenjp2-7-dev
  nlohmann-json3-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libglib2.0-dev
  fonts-inter fonts-dejavu-core fonts-material-design-icons-iconfont
  xvfb xauth xdotool x11-utils x11-xkb-utils metacity openbox xcompmgr
  zenity xdg-utils dbus-daemon xdg-desktop-portal xdg-desktop-portal-gtk psmisc procps
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
