# Sourced by tools/xvfb-walk and tools/x-session: a virtual X server of its own with a window
# manager, the one every real-display run of the program uses.
#
#   start_display SIZE   starts Xvfb on a display no other server holds (SIZE like 1366x768) and,
#                        unless TARNWICK_WM=none, openbox on it; exports DISPLAY and sets server_pid
#                        and wm_pid. Returns non-zero, saying why, when no server can be started.
#   stop_display         stops both.

server_pid=""
wm_pid=""

# A display no other server holds.
free_display() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
    done
    echo "No free display between :90 and :140" >&2
    return 1
}

start_display() { # SIZE
    local n try
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/deps installs it)" >&2; return 1; }
    # Another run may take the same free number at the same moment: its server wins, this one
    # tries the next. The winner is the server whose process id the display's lock file holds:
    # the loser may still be alive when the winner's socket appears.
    for try in 1 2 3 4 5; do
        n="$(free_display)" || return 1
        Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
        server_pid=$!
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$server_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ] \
            && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$server_pid" ]; then
            export DISPLAY=":$n"
            break
        fi
        kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
        server_pid=""
    done
    [ -n "$server_pid" ] || { echo "Xvfb did not start" >&2; return 1; }
    if [ "${TARNWICK_WM:-openbox}" != none ]; then
        command -v openbox >/dev/null || { echo "openbox is not installed (scripts/deps installs it)" >&2; return 1; }
        openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        # Managing the screen, it answers which desktop is shown.
        for _ in $(seq 100); do
            xdotool get_desktop >/dev/null 2>&1 && break
            kill -0 "$wm_pid" 2>/dev/null || { echo "openbox did not start" >&2; return 1; }
            sleep 0.1
        done
    fi
    return 0
}

stop_display() {
    local pid
    for pid in "$wm_pid" "$server_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    wm_pid="" server_pid=""
}
