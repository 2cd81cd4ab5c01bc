#!/bin/sh
# Compiles the Windows resource script with MinGW's resource compiler and reads
# the result back: the icon group IDI_ICON1 with its ten images in US English,
# and the manifest as resource 1.
#   windows_resources.sh <dravent.rc> <output folder>
set -eu
rc=$1
out=$2
windres=x86_64-w64-mingw32-windres

if ! command -v $windres >/dev/null 2>&1; then
    echo "SKIP: $windres is not installed (Debian: binutils-mingw-w64-x86-64)"
    exit 77
fi
# windres runs the script through a C preprocessor, by default MinGW's
# compiler; without it the host's serves as well.
preprocessor=
if ! command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1; then
    if ! command -v cpp >/dev/null 2>&1; then
        echo "SKIP: no C preprocessor for $windres"
        exit 77
    fi
    preprocessor=--preprocessor=cpp
fi

fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -p "$out"
$windres $preprocessor -i "$rc" -O coff -o "$out/dravent_rc.o" || fail "$windres failed"
$windres -i "$out/dravent_rc.o" -J coff -O rc -o "$out/readback.rc" || fail "cannot read back"

listing=$out/readback.rc
icons=$(grep -c '^[0-9]* 3 /\* RT_ICON \*/' "$listing" || true)
[ "$icons" = 10 ] || fail "$icons icon images instead of 10"
grep -q '^"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/' "$listing" || fail "no icon group IDI_ICON1"
grep -q '^1 24 /\* RT_MANIFEST \*/' "$listing" || fail "no manifest as resource 1"
languages=$(grep '^LANGUAGE' "$listing" | sort -u)
[ "$languages" = "LANGUAGE 9, 1" ] || fail "languages: $languages"
echo "PASS: $rc compiles to $out/dravent_rc.o"
