#!/usr/bin/env bash
# Installs into a temporary prefix and uses the installed program under Xvfb: the side files lie
# beside the installed binary, the launcher on bin/ starts it, and "Load Sample/Example Files"
# adds the installed samples (read back from the lists the program saves when it is closed).
# The desktop entry, the AppStream metadata and the manual page are valid, and the Debian package
# names the run-time dependencies and passes lintian without errors.
set -euo pipefail
with_xvfb=$(dirname "$0")/support/with-private-xvfb.sh
build=${SUNDRASK_BINARY_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

program_dir=$prefix/lib/sundrask
for side_file in HAND-M.CUR drag.ico; do
    [ -f "$program_dir/$side_file" ] || { echo "missing $side_file beside the program"; exit 1; }
done
ls "$program_dir"/Samples/*.mp3 >/dev/null || { echo "no installed samples"; exit 1; }
app_id=example.halvorn.Sundrask
desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
grep -qx 'Exec=sundrask %F' "$desktop"
grep -qx 'MimeType=audio/mpeg;inode/directory;' "$desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$prefix/share/metainfo/$app_id.metainfo.xml"
manual=$prefix/share/man/man1/sundrask.1.gz
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || { echo "the manual page has faults: $man_warnings"; exit 1; }
zcat "$manual" | grep -q 'Halvorn.conf' || { echo "the manual page does not say where the lists are kept"; exit 1; }
[ -f "$prefix/share/icons/hicolor/scalable/apps/sundrask.svg" ]
[ -f "$prefix/share/icons/hicolor/48x48/apps/sundrask.png" ]

export XDG_CONFIG_HOME=$work/config HOME=$work
unset QT_QPA_PLATFORM
"$with_xvfb" bash -c '
    "$0" & pid=$!
    window=""
    for _ in $(seq 50); do
        sleep 0.2
        window=$(xdotool search --onlyvisible --name "^Sundrask\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    done
    [ -n "$window" ] || { echo "no window"; kill $pid; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # "Load Sample/Example Files" sits at (272, 217) and is 256 x 27 pixels.
    xdotool mousemove $((X + 400)) $((Y + 230)) click 1
    sleep 1.5
    kill -TERM $pid
    wait $pid
' "$prefix/bin/sundrask"

settings=$XDG_CONFIG_HOME/Halvorn.conf
[ -f "$settings" ] || { echo "no settings saved"; exit 1; }
grep '^Files=' "$settings" | grep -q "$program_dir/Samples/" || {
    echo "the installed samples were not added:"; cat "$settings"; exit 1; }
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
depends=$(dpkg-deb -f "$work"/sundrask_*.deb Depends)
for package in libqt6widgets6 qt6-qpa-plugins sox libsox-fmt-mp3 libtag1v5 fonts-liberation; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || {
        echo "the package does not depend on $package: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$work"/sundrask_*.deb)
grep -q './usr/lib/sundrask/Samples/' <<<"$contents"
for shipped in ./usr/share/man/man1/sundrask.1.gz ./usr/share/doc/sundrask/copyright \
               ./usr/share/doc/sundrask/changelog.gz ./usr/share/metainfo/$app_id.metainfo.xml \
               ./usr/share/applications/$app_id.desktop; do
    grep -q " $shipped\$" <<<"$contents" || { echo "the package lacks $shipped"; exit 1; }
done
dpkg-deb --fsys-tarfile "$work"/sundrask_*.deb | tar -xO ./usr/share/doc/sundrask/copyright |
    grep -qx 'License: GPL-3+' || { echo "the package's copyright does not give the licence"; exit 1; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$prefix/share/metainfo/$app_id.metainfo.xml" || { echo "the metadata does not give the licence"; exit 1; }
# Errors fail; warnings and the rest are shown. Kept today, all informational: no .comment
# stripping, no bindnow or fortify hardening flags.
lintian --fail-on error --tag-display-limit 0 "$work"/sundrask_*.deb 2>&1 |
    grep -v 'running with root privileges' || true
lintian --fail-on error "$work"/sundrask_*.deb >/dev/null 2>&1 || { echo "lintian reports errors"; exit 1; }
echo "installed program found its samples and side files; its entry, metadata and manual page are valid; the package is lintian-clean"
