#!/bin/sh
# Installs the build into a scratch prefix and checks that the desktop entry
# is valid and that the program and the theme icons it names are there.
#   desktop_install.sh <cmake> <build folder>
set -eu
cmake=$1
build=$2

if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "SKIP: desktop-file-validate is not installed (Debian: desktop-file-utils)"
    exit 77
fi

fail() {
    echo "FAIL: $*"
    exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

entry=$prefix/share/applications/dravent.desktop
[ -f "$entry" ] || fail "no desktop entry at $entry"
# Hints and warnings count too: the entry should be clean.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$program" ] || fail "Exec names '$program', not installed in bin"

name=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 48 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$name.png
    [ -f "$icon" ] || fail "no icon at $icon"
    # The PNG signature, then the width and height from the IHDR chunk.
    set -- $(od -An -tu1 -N24 "$icon")
    [ "$1 $2 $3 $4 $5 $6 $7 $8" = "137 80 78 71 13 10 26 10" ] || fail "$icon is no PNG"
    shift 16
    width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
    height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    [ "$width x $height" = "$size x $size" ] || fail "$icon is $width x $height"
done
echo "PASS: $entry is valid; program and $name icons installed"
