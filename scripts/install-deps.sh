#!/usr/bin/env bash
# Installs the Debian 12 packages Sundrask needs to build, run and test, when missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    sox libsox-fmt-mp3 fonts-liberation
    qt6-qpa-plugins xvfb xauth x11-apps xclip xdotool espeak-ng
    desktop-file-utils dpkg-dev file
    clang libclang-rt-14-dev libtag1-dev libqt6sql6-sqlite lintian appstream util-linux
    libsqlite3-dev man-db python3 bash-completion
    # The tests' reference decoder for how long a song plays; the program never runs it.
    mpg123
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
