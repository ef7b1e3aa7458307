#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A second start in the folder of a running game, as a player clicking the
# menu entry again does, under Xvfb with openbox:
#   1. the running game's window becomes the active window again, from behind
#      another window, from minimised and from another desktop, and with the
#      statistics window open, that one; the second start ends with 0 and opens
#      no window of its own;
#   2. where the folder is locked by something that does not answer, the
#      second start shows its message and ends with 1;
#   3. "Beenden" still ends the first game and writes "Save.dat".
#
# usage: activation.sh PROGRAM
# Exits 77 (skipped) only where no X server can be started.
set -euo pipefail
name=activation
program=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# second_start: runs a second copy in the game's folder and prints its exit status.
second_start() {
    local status=0
    (cd "$work" && exec timeout 20 env QT_QPA_PLATFORM=xcb "$program" >"$work/second.log" 2>&1) || status=$?
    echo "$status"
}

# Waits until the main window is the active one.
expect_active() {
    for _ in $(seq 100); do
        [ "$(active_window)" = "$window" ] && return
        sleep 0.05
    done
    fail "$1: the game's window is not the active window (active: $(active_window))"
}

other_window_in_front() {
    xdotool windowactivate --sync "$other" 2>/dev/null || true
    for _ in $(seq 100); do
        [ "$(active_window)" = "$other" ] && return
        sleep 0.05
    done
    fail "the other window did not become active"
}

start_x_server 1280x1024
start_program
window=$(main_window)
step "main window $window"

xmessage -name andere -title Andere 'ein anderes Fenster' >/dev/null 2>&1 &
other_pid=$!
trap 'kill $other_pid 2>/dev/null || true; cleanup' EXIT
other=
for _ in $(seq 100); do
    other=$(xdotool search --onlyvisible --name '^Andere$' 2>/dev/null | head -n 1 || true)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "the other window did not appear"

# --- 1. from behind, minimised, on another desktop -------------------------------
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0: $(cat "$work/second.log")"
expect_active "behind another window"
[ "$(titled_windows | wc -l)" -eq 1 ] || fail "the second start left a window of its own"
step "from behind another window: active, second start ended with 0"

other_window_in_front
xdotool windowminimize --sync "$window"
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
expect_active "minimised"
xwininfo -id "$window" | grep -q 'IsViewable' || fail "the minimised window was not shown again"
step "from minimised: shown again and active"

xdotool set_desktop_for_window "$window" 1
xdotool set_desktop 0
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
expect_active "on another desktop"
[ "$(xdotool get_desktop)" -eq 1 ] || fail "the desktop of the game's window was not switched to"
step "from another desktop: its desktop shown, active"

# With the statistics window open, that window is the one in front.
xdotool windowactivate --sync "$window" 2>/dev/null || true
expect_active "before the statistics window"
xdotool key alt+s
statistics=$(other_titled_window "$window")
[ -n "$statistics" ] || statistics=$(xdotool search --onlyvisible --name '^Spielstatistik$' 2>/dev/null | head -n 1)
[ -n "$statistics" ] || fail "the statistics window did not appear"
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
for _ in $(seq 100); do
    [ "$(active_window)" = "$statistics" ] && break
    sleep 0.05
done
[ "$(active_window)" = "$statistics" ] || fail "the statistics window is not the active window (active: $(active_window))"
xwininfo -id "$statistics" | grep -q 'IsViewable' || fail "the statistics window is not shown"
xdotool key Escape
step "with the statistics window open: that window in front"

# --- 2. a lock that nobody answers for ------------------------------------------------
mkdir "$tmp/locked"
# The holder takes the game's own lock on the folder's Save.dat, named after the
# file's folder (device and inode) and its name, and answers nobody.
mkdir -m 700 "$tmp/runtime" "$tmp/runtime/kugra"
lock_key=$(printf '%x-%x-%s' "$(stat -c %d "$tmp/locked")" "$(stat -c %i "$tmp/locked")" \
    "$(printf Save.dat | sha1sum | cut -c1-16)")
(exec 9>"$tmp/runtime/kugra/$lock_key.lock" && flock 9 && exec sleep 60) &
locker=$!
sleep 0.2
(cd "$tmp/locked" && exec env XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=xcb "$program" >"$work/locked.log" 2>&1) &
locked_copy=$!
box=$(other_titled_window "$window")
[ -n "$box" ] || fail "no message appeared where the running copy cannot be reached"
xdotool windowactivate --sync "$box" key Return
status=0
wait "$locked_copy" || status=$?
kill "$locker" 2>/dev/null || true
[ "$status" -eq 1 ] || fail "the start beside an unreachable copy ended with $status, not 1"
step "unreachable copy: the message, then exit 1"

# --- 3. the first game ends as always ------------------------------------------------
read -r _ _ width _ < <(geometry "$window")
scale=$(awk -v w="$width" 'BEGIN { print w / 1004 }')
xdotool mousemove --window "$window" "$(awk -v s="$scale" 'BEGIN { printf "%d", 956 * s }')" \
    "$(awk -v s="$scale" 'BEGIN { printf "%d", 20 * s }')" click 1
wait_for_program_end
[ -f "$work/Save.dat" ] || fail "no Save.dat was written"
echo "$name: 3 passed, 0 failed"
