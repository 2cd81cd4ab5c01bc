#!/bin/sh
# Takes the README's picture of the main window, docs/screenshot.png, on a
# private X server: one album extracted, so the log shows a finished run, and
# two more added through "Add CUE files..." and waiting in the list.
# Expects a built program (build/dravent; scripts/setup builds it) and needs
# Xvfb, xdotool and ImageMagick's import.
#   scripts/screenshot.sh [output.png]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/dravent
output=${1:-$root/docs/screenshot.png}
case $output in /*) ;; *) output=$PWD/$output ;; esac

fail() {
    echo "screenshot: $*" >&2
    exit 1
}

[ -x "$program" ] || fail "no program at $program; build it first (scripts/setup)"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/music.XXXXXX") || fail "cannot make a temporary folder"
. "$root/tests/xserver.sh"
app_pid=
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null
    stop_xserver
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- Albums ----------------------------------------------------------------------

images="$work/CD images"
library="$work/Library"
mkdir -p "$images" "$library" "$work/config/Kelvane" "$work/runtime" "$work/home" \
    || fail "cannot make the folders"
chmod 700 "$work/runtime"

# A little-endian number of $2 bytes, as printf escapes.
le() {
    value=$1
    bytes=$2
    escapes=
    while [ "$bytes" -gt 0 ]; do
        escapes="$escapes\\$(printf '%03o' $((value % 256)))"
        value=$((value / 256))
        bytes=$((bytes - 1))
    done
    printf '%s' "$escapes"
}

# Silence, 16-bit stereo at 44100 Hz: what the picture shows does not hear it.
silence() {
    data=$(($2 * 44100 * 4))
    {
        printf "RIFF$(le $((36 + data)) 4)WAVEfmt $(le 16 4)$(le 1 2)$(le 2 2)"
        printf "$(le 44100 4)$(le 176400 4)$(le 4 2)$(le 16 2)data$(le "$data" 4)"
        head -c "$data" /dev/zero
    } >"$1"
}

# album PERFORMER TITLE TRACK...: a sheet and its source, one second a track.
album() {
    performer=$1
    title=$2
    shift 2
    base="$images/$title"
    silence "$base.wav" $#
    {
        printf 'REM GENRE "Folk"\nPERFORMER "%s"\nTITLE "%s"\n' "$performer" "$title"
        printf 'FILE "%s.wav" WAVE\n' "$title"
        number=0
        for track in "$@"; do
            number=$((number + 1))
            printf '  TRACK %02d AUDIO\n    TITLE "%s"\n' "$number" "$track"
            printf '    INDEX 01 00:%02d:00\n' $((number - 1))
        done
    } >"$base.cue"
}

album "Marlow Finch" "Harbour Lights" \
    "Low Tide" "Lantern Row" "Pier Nine" "Last Ferry"
album "The Quiet Orchards" "Lanterns in June" \
    "Apple Dusk" "Hedgerow" "Paper Boats" "Late Swallows" "Kite Weather"
album "Ada Brightwater" "Northbound" \
    "Station Clock" "Frost on the Rails" "Northbound" "Home by Morning"

cat >"$work/config/Kelvane/Dravent.conf" <<EOF
[General]
destPath=$library
subfolderArtists=true
subfolderAlbums=true
overwriteExisting=false
trackFormat=%1 %3
EOF

# --- The window --------------------------------------------------------------------

start_xserver "$work" || { cat "$work/xvfb.log" >&2; fail "no X server could be started"; }

# Started among the images, where "Add CUE files..." opens.
cd "$images" || fail "cannot enter $images"
set --
[ -z "${XAUTHORITY:-}" ] || set -- "XAUTHORITY=$XAUTHORITY"
env -i "$@" PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/home/.cache" LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=xcb "$program" "$images/Harbour Lights.cue" \
    >"$work/program.log" 2>&1 &
app_pid=$!

window=$(find_window 20 '^Dravent 1\.1$')
[ -n "$window" ] || fail "the window did not appear"
wait_for 10 focus_window "$window" || fail "the window does not take the focus"
sleep 0.5

xdotool key alt+e
extracted() { [ -f "$library/Marlow Finch/Harbour Lights/04 Last Ferry.wav" ]; }
wait_for 30 extracted || fail "the album was not extracted"
sleep 1

xdotool key Insert
dialog=$(find_window 20 '^Add CUE files$')
[ -n "$dialog" ] || fail "the Add CUE files dialog did not open"
wait_for 10 focus_window "$dialog" || fail "the dialog does not take the focus"
sleep 0.5
xdotool type --delay 5 '"Northbound.cue" "Lanterns in June.cue"'
xdotool key Return
closed() { ! xdotool search --onlyvisible --name '^Add CUE files$' >/dev/null 2>&1; }
wait_for 10 closed || fail "the dialog did not close"
wait_for 10 focus_window "$window" || fail "the window does not take the focus back"
sleep 1

mkdir -p "$(dirname "$output")"
# A palette of 256 colours keeps the picture small and the text crisp.
import -window "$window" -strip -colors 256 -define png:compression-level=9 "png8:$output" \
    || fail "import could not take the picture"

xdotool key alt+f
sleep 0.3
xdotool key x
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 10 app_gone && app_pid=
if [ -s "$work/program.log" ]; then
    echo "screenshot: the program said:" >&2
    cat "$work/program.log" >&2
fi
echo "$output: $(wc -c <"$output") bytes"
