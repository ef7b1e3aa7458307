# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the real-window scripts that need a window manager: an Xvfb of
# their own with openbox on it, and the program's windows as openbox frames
# them. The caller sets `name` (for messages) and `program` (an absolute path)
# first.

source "$(dirname "${BASH_SOURCE[0]}")/programwindows.sh"

for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "$name: SKIPPED: $tool is not installed, so no X server can be started" >&2
        exit $skipped
    fi
done
for tool in xdotool xwininfo xprop openbox; do
    command -v "$tool" >/dev/null || { echo "$name: FAILED: $tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d)
work=$tmp/work
mkdir "$work"
server_pid=
manager_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    stop_x_server
    rm -rf "$tmp"
}
trap cleanup EXIT

# start_x_server WIDTHxHEIGHT [twm]: a fresh X server with openbox managing it, or
# twm, which knows no EWMH request (_NET_ACTIVE_WINDOW among them): under it a
# window comes forward, or back from an icon, only as far as the program itself
# raises, maps and focuses it.
start_x_server() {
    stop_x_server
    rm -f "$tmp/display"
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    export XAUTHORITY=$tmp/Xauthority
    rm -f "$XAUTHORITY" && touch "$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
    # -noreset: a server that resets whenever its last client leaves refuses
    # connections meanwhile, which the clients here starting one after the
    # other would run into.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "${1}x24" \
        3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$tmp/display" ]; then
        echo "$name: SKIPPED: Xvfb could not be started:" >&2
        sed 's/^/  Xvfb: /' "$tmp/xvfb.log" >&2
        exit $skipped
    fi
    export DISPLAY=:$(tr -d '\n' <"$tmp/display")
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
    if [ "${2:-}" = twm ]; then
        start_twm
        return
    fi
    # The window manager is up once it has claimed the root window.
    for _ in 1 2 3; do
        openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
        manager_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
            kill -0 "$manager_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$manager_pid" 2>/dev/null || true
        sleep 0.2
    done
    fail "openbox did not start: $(cat "$tmp/openbox.log")"
}

# twm with the X server's own font (Xvfb has no other), placing new windows
# itself instead of waiting for the pointer to place them. It is up once it has
# framed a window of its own: the icon manager's.
start_twm() {
    command -v twm >/dev/null || fail "twm is not installed"
    local font
    for font in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do
        echo "$font \"fixed\""
    done >"$tmp/twmrc"
    printf '%s\n' RandomPlacement 'UsePPosition "on"' NoTitleFocus ShowIconManager >>"$tmp/twmrc"
    twm -f "$tmp/twmrc" >"$tmp/twm.log" 2>&1 &
    manager_pid=$!
    for _ in $(seq 100); do
        xdotool search --name '^TWM Icon Manager$' >/dev/null 2>&1 && return
        kill -0 "$manager_pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "twm did not start: $(cat "$tmp/twm.log")"
}

stop_x_server() {
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
    manager_pid= server_pid=
}

# The id of the program's main window, once the window manager has framed it.
main_window() {
    local id
    for _ in $(seq 300); do
        id=$(titled_windows | head -n 1)
        if [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
            echo "$id"
            return
        fi
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.1
    done
    fail "no window titled \"Kugra: 6 aus 49\" appeared"
}

# "X Y WIDTH HEIGHT" of the window with the frame the window manager put around it.
framed_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry "$1")
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# The window that the window manager holds active, as a decimal id.
active_window() {
    printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"
}
