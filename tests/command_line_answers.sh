#!/usr/bin/env bash
# --help and --version answer on standard output without a display and open no window. The
# help's usage line names the program as users type it, whatever path the binary was started by
# (the installed launcher starts it by its full path); the version names the licence.
set -euo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

help=$("$program" --help) || { echo "--help failed"; exit 1; }
first=$(printf '%s\n' "$help" | head -n 1)
[ "$first" = "Usage: sundrask [options] [FILE|FOLDER...]" ] ||
    { echo "--help began with: $first"; exit 1; }
printf '%s\n' "$help" | grep -qF -- "$program" && { echo "--help names the binary's path"; exit 1; }

version=$("$program" --version) || { echo "--version failed"; exit 1; }
printf '%s\n' "$version" | head -n 1 | grep -qx 'Sundrask [0-9][0-9.]*' ||
    { echo "--version said: $version"; exit 1; }
printf '%s\n' "$version" | grep -qF 'License GPL-3.0-or-later: GNU GPL version 3 or later' ||
    { echo "--version does not give the licence: $version"; exit 1; }
exit 0
