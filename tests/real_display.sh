#!/bin/sh
# Runs the real program the way a user does, on a private X server: a sheet
# named on the command line, options from an isolated settings file, one key
# press to change an option, Alt+E to extract, File > Exit to leave. Then
# checks the track files byte for byte, the file it had to leave alone, the
# settings the program wrote at exit, and that it printed nothing on stderr.
#   real_display.sh <dravent> <wavfixture>
# Exits 77 (skipped) when Xvfb or xdotool is missing or no X server starts.
set -u
program=$1
fixture=$2

skip() {
    echo "SKIP: $*"
    exit 77
}

fail() {
    echo "FAIL: $*"
    exit 1
}

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (Debian: xvfb)"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (Debian: xdotool)"
[ -x "$program" ] || fail "no program at $program"
[ -x "$fixture" ] || fail "no fixture tool at $fixture"
# The program starts in the work folder, so a relative path would miss it.
case $program in /*) ;; *) program=$PWD/$program ;; esac

work=$(mktemp -d) || fail "cannot make a temporary folder"
. "$(dirname "$0")/xserver.sh"
app_pid=
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null
    stop_xserver
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- A private X server on a free display ------------------------------------

start_xserver "$work"
case $? in
0) ;;
2) fail "xauth cannot write the cookie files in $work" ;;
*)
    cat "$work/xvfb.log"
    skip "no X server could be started"
    ;;
esac

# --- The sheet, its source and what the tracks must become -------------------

src=$work/src
dest="$work/out dir"
album="$dest/The Testers - Disc One"
config=$work/config
runtime=$work/runtime
mkdir -p "$src" "$album" "$config/Kelvane" "$runtime" "$work/home" "$work/cache" \
    || fail "cannot make the fixture folders"
chmod 700 "$runtime"

# Three seconds of 16-bit stereo at 44100 Hz: 132300 frames. Track 01 is
# there already and must be skipped; 02 runs from its INDEX 01 (1 s 10 CD
# frames = 49980) to the INDEX 00 of 03 (2 s = 88200); 03 from its INDEX 01
# (2 s 30 CD frames = 105840) to the end. The pregaps go to no file.
"$fixture" source "$src/Disc One.wav" 132300 || fail "cannot write the source"
"$fixture" track "$work/expected-02.wav" 49980 38220 || fail "cannot write track 02"
"$fixture" track "$work/expected-03.wav" 105840 26460 || fail "cannot write track 03"
cat >"$src/Disc One.cue" <<'EOF'
REM GENRE "Test"
PERFORMER "The Testers"
TITLE "Disc One"
FILE "Disc One.wav" WAVE
  TRACK 01 AUDIO
    TITLE "Opening"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Middle"
    INDEX 00 00:01:00
    INDEX 01 00:01:10
  TRACK 03 AUDIO
    TITLE "Closing"
    INDEX 00 00:02:00
    INDEX 01 00:02:30
EOF

first="$album/01. Opening.wav"
printf 'older' >"$first"
touch -d @1000000000 "$first"
first_before=$(stat -c '%s %Y' "$first")

# Albums without artists: "%4" and the folder are "The Testers - Disc One".
# Overwriting is on here; the test turns it off with Alt+O before the run.
cat >"$config/Kelvane/Dravent.conf" <<EOF
[General]
destPath=$dest
subfolderArtists=false
subfolderAlbums=true
overwriteExisting=true
trackFormat=%1. %3
EOF

# --- The program ---------------------------------------------------------------

# A clean environment: no session bus, session manager or style of the
# caller's desktop, no settings of the user's.
set --
for name in PATH LD_LIBRARY_PATH QT_PLUGIN_PATH ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    eval "isset=\${$name+x} value=\${$name-}"
    [ -z "$isset" ] || set -- "$@" "$name=$value"
done
cd "$work" || fail "cannot enter $work"
[ -z "${XAUTHORITY:-}" ] || set -- "$@" "XAUTHORITY=$XAUTHORITY"
env -i "$@" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$config" \
    XDG_RUNTIME_DIR="$runtime" XDG_CACHE_HOME="$work/cache" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
    "$program" "$src/Disc One.cue" >"$work/stdout" 2>"$work/stderr" &
app_pid=$!

report() {
    echo "--- stderr of the program:"
    cat "$work/stderr"
    echo "--- destination:"
    (cd "$dest" && find . | sort)
}

window=$(find_window 30 '^Dravent 1\.1$')
[ -n "$window" ] || { report; fail "no window \"Dravent 1.1\" within 30 s"; }

# The keys go through the XTEST extension as a keyboard's would.
wait_for 10 focus_window "$window" || { report; fail "the window does not take the input focus"; }
sleep 0.5

# Alt+O clicks "Overwrite existing files" with a short animation; the run
# must not start before the click has landed.
xdotool key alt+o
sleep 1
xdotool key alt+e

tracks_written() {
    cmp -s "$album/02. Middle.wav" "$work/expected-02.wav" \
        && cmp -s "$album/03. Closing.wav" "$work/expected-03.wav"
}
wait_for 60 tracks_written || { report; fail "the track files were not written within 60 s"; }

# Exit is disabled until the run has ended; until then the menu opens with
# "E&xit" greyed, and Escape closes it for the next try.
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
attempt=0
until app_gone; do
    attempt=$((attempt + 1))
    [ "$attempt" -le 10 ] || { report; fail "File > Exit did not end the program"; }
    xdotool key alt+f
    sleep 0.3
    xdotool key x
    wait_for 3 app_gone && break
    xdotool key Escape
done
wait "$app_pid"
status=$?
app_pid=

# --- What it left ----------------------------------------------------------------

[ "$status" -eq 0 ] || { report; fail "the program exited with $status"; }

cmp "$album/02. Middle.wav" "$work/expected-02.wav" || fail "track 02 differs from its slice"
cmp "$album/03. Closing.wav" "$work/expected-03.wav" || fail "track 03 differs from its slice"
[ "$(cat "$first")" = older ] || fail "the existing track 01 was changed (was Alt+O handled?)"
[ "$(stat -c '%s %Y' "$first")" = "$first_before" ] \
    || fail "the existing track 01 was touched: size and time $(stat -c '%s %Y' "$first")"
listing=$(cd "$dest" && find . | sort | tr '\n' '|')
expected_listing='.|./The Testers - Disc One|./The Testers - Disc One/01. Opening.wav|./The Testers - Disc One/02. Middle.wav|./The Testers - Disc One/03. Closing.wav|'
[ "$listing" = "$expected_listing" ] || fail "the destination holds: $listing"

settings=$config/Kelvane/Dravent.conf
for line in '[General]' "destPath=$dest" 'subfolderArtists=false' 'subfolderAlbums=true' \
    'overwriteExisting=false' 'trackFormat=%1. %3'; do
    grep -Fxq -- "$line" "$settings" || { cat "$settings"; fail "settings lack the line: $line"; }
done
keys=$(grep -c '=' "$settings")
[ "$keys" -eq 5 ] || { cat "$settings"; fail "settings hold $keys keys, not 5"; }

if [ -s "$work/stderr" ]; then
    report
    fail "the program printed on stderr"
fi

echo "PASS: tracks written byte for byte, the existing track skipped untouched," \
    "settings saved at exit, nothing on stderr"
