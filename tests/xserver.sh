# A private X server for driving the real program, sourced by
# tests/real_display.sh and scripts/screenshot.sh (POSIX sh):
#   start_xserver DIR     starts Xvfb on the first free display, keeping its
#                         files in DIR, and exports DISPLAY (and XAUTHORITY
#                         where xauth is there); returns 1 when no server
#                         starts (its output is then in DIR/xvfb.log) and 2
#                         when the cookie files cannot be written
#   stop_xserver          ends the server, for the caller's exit trap
#   wait_for SECONDS COMMAND...
#                         polls COMMAND every 0.1 s for at most SECONDS
#   find_window SECONDS TITLE
#                         the id of the first visible window whose title
#                         matches the regular expression TITLE
#   focus_window WINDOW   gives WINDOW the input focus (no window manager
#                         runs to do it); fails when it does not take it

xvfb_pid=

wait_for() {
    limit=$(($1 * 10))
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt "$limit" ] || return 1
        sleep 0.1
    done
}

start_xserver() {
    xserver_dir=$1
    server_auth=$xserver_dir/server.auth
    client_auth=$xserver_dir/client.auth
    # -displayfd makes the server pick the first free display number and
    # write it to the descriptor once it accepts clients.
    set -- -displayfd 3 -nolisten tcp -screen 0 1024x768x24
    # Only clients holding this cookie may connect (when xauth is there to
    # hand it to them). The server takes every cookie of its file, whatever
    # display number the entry names.
    cookie=
    if command -v xauth >/dev/null 2>&1; then
        cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
        (umask 077 && : >"$server_auth" && : >"$client_auth") || return 2
        xauth -q -f "$server_auth" add :0 . "$cookie" || return 2
        set -- "$@" -auth "$server_auth"
    fi
    Xvfb "$@" 3>"$xserver_dir/display" >"$xserver_dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for 20 xserver_answered
    display=$(tr -d ' \n' <"$xserver_dir/display")
    if [ -z "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        return 1
    fi
    export DISPLAY=":$display"
    if [ -n "$cookie" ]; then
        xauth -q -f "$client_auth" add "$DISPLAY" . "$cookie" || return 2
        export XAUTHORITY="$client_auth"
    else
        unset XAUTHORITY
    fi
}

# The display number has come, or the server has given up.
xserver_answered() {
    [ -s "$xserver_dir/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null
}

stop_xserver() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
}

find_window() {
    timeout "$1" xdotool search --sync --onlyvisible --name "$2" | head -n 1
}

focus_window() {
    xdotool windowfocus --sync "$1" >/dev/null 2>&1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
