# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the real-window scripts: messages, the program started in the scratch
# folder and waited for, and ways to find and measure its windows. The caller sets
# `name` (for messages), `program` (an absolute path) and, before the first start,
# `work` (the scratch folder).

readonly skipped=77
readonly title='^Kugra: 6 aus 49$'

step() { echo "$name: $*"; }
fail() {
    echo "$name: FAILED: $*" >&2
    [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
    exit 1
}

# start_program [env assignments...]: the game in the scratch folder, on X11.
start_program() {
    (cd "$work" && exec env QT_QPA_PLATFORM=xcb "$@" "$program" >"$work/program.log" 2>&1) &
    program_pid=$!
}

# Waits for the program to end by itself and checks its exit status.
wait_for_program_end() {
    for _ in $(seq 300); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || fail "the program ended with exit status $status"
}

# The visible windows with the program's title, one id a line.
titled_windows() {
    xdotool search --onlyvisible --name "$title" 2>/dev/null || true
}

# other_titled_window WINDOW: the first titled window besides WINDOW (a box or a
# second window), waited for up to ten seconds; nothing if none appears.
other_titled_window() {
    local other
    for _ in $(seq 100); do
        other=$(titled_windows | grep -vx "$1" | head -n 1 || true)
        [ -n "$other" ] && { echo "$other"; return; }
        sleep 0.1
    done
}

# The visible window with exactly this title, waited for up to ten seconds.
window_titled() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window titled \"$1\" appeared"
}

# "X Y WIDTH HEIGHT" of a window's client area on the screen.
geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}
