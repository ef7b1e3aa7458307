#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A second start in the folder of a running game, as a player clicking the
# menu entry again does, under Xvfb with openbox:
#   1. the running game's window becomes the active window again, from behind
#      another window, from minimised and from another desktop, and with the
#      statistics window or a box open, that one; the second start ends with 0
#      and opens no window of its own;
#   2. where the folder is locked by something that does not answer, the
#      second start shows its message and ends with 1;
#   3. "Beenden" still ends the first game and writes "Save.dat", and leaves
#      neither its lock nor its socket in the runtime folder;
#   4. the same comings forward under twm, which heeds no _NET_ACTIVE_WINDOW:
#      openbox raises and restores whatever window that request names, and so
#      would hide a game that itself raises the wrong window or leaves one
#      minimised, which a window manager that only marks the window as asking
#      for attention shows to the player. The start's token reaches the
#      window manager too: the time in it is the time of the request that
#      names the window.
# Each time the window's own state is checked as the X server and the window
# manager keep it (mapped, WM_STATE, _NET_WM_STATE, the frames' stacking), not
# only which window is active.
#
# usage: activation.sh PROGRAM
# Exits 77 (skipped) only where no X server can be started.
set -euo pipefail
name=activation
program=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
# A runtime folder of the test's own, for the games and their second starts.
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR=$tmp/run

# second_start [STARTUP_ID]: runs a second copy in the game's folder, as the
# desktop starts it with that start token, and prints its exit status.
second_start() {
    local status=0
    (cd "$work" && exec timeout 20 env QT_QPA_PLATFORM=xcb DESKTOP_STARTUP_ID="${1:-}" "$program" \
        >"$work/second.log" 2>&1) || status=$?
    echo "$status"
}

# becomes_active WINDOW: waits up to five seconds for WINDOW to be the active one.
becomes_active() {
    for _ in $(seq 100); do
        [ "$(active_window)" = "$1" ] && return
        sleep 0.05
    done
    return 1
}

# expect_active WHAT [WINDOW [NAME]]: fails unless WINDOW (the main window) becomes the active one.
expect_active() {
    local which="the game's window"
    [ -n "${3:-}" ] && which=$3
    becomes_active "${2:-$window}" || fail "$1: $which is not the active window (active: $(active_window))"
}

# within WHAT COMMAND...: waits up to five seconds for the command to succeed.
within() {
    local what=$1
    shift
    for _ in $(seq 100); do
        "$@" && return
        sleep 0.05
    done
    fail "$what"
}

# The window's frame: the window's ancestor that is a child of the root window.
frame_of() {
    local window=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    for _ in 1 2 3 4 5 6; do
        parent=$(xwininfo -id "$window" -tree | awk '/Parent window id:/ { print $4 }')
        [ "$parent" = "$root" ] && { printf '%d\n' "$window"; return; }
        window=$parent
    done
}

# stacked_above UPPER LOWER: whether UPPER's frame lies above LOWER's on the screen.
stacked_above() {
    local upper lower id
    upper=$(frame_of "$1")
    lower=$(frame_of "$2")
    # xwininfo lists the root's children from the top down.
    while read -r id; do
        [ "$(printf '%d' "$id")" = "$upper" ] && return 0
        [ "$(printf '%d' "$id")" = "$lower" ] && return 1
    done < <(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }')
    return 1
}

# shown_in_front WINDOW [BELOW...]: WINDOW is mapped, in the normal state (not
# an icon, not hidden) and stacked above each of BELOW.
shown_in_front() {
    local window=$1 below
    shift
    xwininfo -id "$window" | grep -q 'IsViewable' || return 1
    xprop -id "$window" WM_STATE | grep -q 'window state: Normal' || return 1
    ! xprop -id "$window" _NET_WM_STATE | grep -q '_NET_WM_STATE_HIDDEN' || return 1
    for below; do
        stacked_above "$window" "$below" || return 1
    done
}

other_window_in_front() {
    xdotool windowactivate --sync "$other" 2>/dev/null || true
    becomes_active "$other" || fail "the other window did not become active"
}

# A notice box in front of the main window: "Ergebnisnachricht" on, then
# "Auslosung starten" with no numbers ticked. A mnemonic presses its button as
# a click would, shown for a moment: wait for it.
open_notice_box() {
    xdotool key alt+e
    sleep 0.3
    xdotool key alt+a
    sleep 0.3
    box=$(other_titled_window "$window")
    [ -n "$box" ] || fail "no notice box appeared"
}

# Opens a window that is not the game's, and waits until it is shown.
open_other_window() {
    xmessage -name andere -title Andere 'ein anderes Fenster' >/dev/null 2>&1 &
    other_pid=$!
    other=$(window_titled Andere)
    [ -n "$other" ] || fail "the other window did not appear"
}

start_x_server 1280x1024
start_program
window=$(main_window)
step "main window $window"

other_pid=
messages_pid=
trap '[ -n "$other_pid" ] && kill $other_pid 2>/dev/null; [ -n "$messages_pid" ] && kill $messages_pid 2>/dev/null; cleanup' EXIT
open_other_window

# --- 1. from behind, minimised, on another desktop -------------------------------
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0: $(cat "$work/second.log")"
expect_active "behind another window"
within "behind another window: the game's window is not shown above the other one" shown_in_front "$window" "$other"
[ "$(titled_windows | wc -l)" -eq 1 ] || fail "the second start left a window of its own"
step "from behind another window: active, second start ended with 0"

other_window_in_front
xdotool windowminimize --sync "$window"
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
expect_active "minimised"
within "the minimised window was not shown again above the other one" shown_in_front "$window" "$other"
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
statistics=$(window_titled Spielstatistik)
[ -n "$statistics" ] || fail "the statistics window did not appear"
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
expect_active "with the statistics window open" "$statistics" "the statistics window"
within "the statistics window is not shown above the main window and the other one" \
    shown_in_front "$statistics" "$window" "$other"
within "the main window is not shown above the other one behind the statistics window" \
    shown_in_front "$window" "$other"
xdotool key Escape
step "with the statistics window open: that window in front"

# With a box open, the box.
xdotool windowactivate --sync "$window" 2>/dev/null || true
expect_active "before the box"
open_notice_box
other_window_in_front
status=$(second_start)
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0"
expect_active "with a box open" "$box" "the box"
within "the box is not shown above the main window and the other one" shown_in_front "$box" "$window" "$other"
xdotool key Return
sleep 0.3
xdotool key alt+e
step "with a box open: the box in front"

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
compgen -G "$tmp/run/kugra/*.socket" >/dev/null || fail "the running game has no socket in its runtime folder"
read -r _ _ width _ < <(geometry "$window")
scale=$(awk -v w="$width" 'BEGIN { print w / 1004 }')
xdotool mousemove --window "$window" "$(awk -v s="$scale" 'BEGIN { printf "%d", 956 * s }')" \
    "$(awk -v s="$scale" 'BEGIN { printf "%d", 20 * s }')" click 1
wait_for_program_end
[ -f "$work/Save.dat" ] || fail "no Save.dat was written"
left=$(ls -A "$tmp/run/kugra")
[ -z "$left" ] || fail "the ended game left this in its runtime folder: $left"
step "Beenden: ended, Save.dat written, nothing left in the runtime folder"

# --- 4. the same under twm, which heeds no _NET_ACTIVE_WINDOW ----------------------
# What shows here is what the game itself does: its raise, its restore from an
# icon, which window it raises. No window is active under twm, whose focus
# follows the pointer, so only the windows' state is looked at.
start_x_server 1280x1024 twm
start_program
window=
for _ in $(seq 300); do
    window=$(titled_windows | head -n 1)
    [ -n "$window" ] && xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'Normal' && break
    window=
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window under twm"
    sleep 0.1
done
[ -n "$window" ] || fail "twm did not frame the game's window"
open_other_window
# What the game asks of the window manager, which twm does not answer.
"$(dirname "${BASH_SOURCE[0]}")/rootmessages.py" >"$work/messages.log" 2>&1 &
messages_pid=$!
within "the root window's messages are not listened to" grep -q '^ready$' "$work/messages.log"

# twm_second_start WHAT WINDOW [BELOW...]: the other window raised over the
# game's, a second start, then WINDOW in front of each of BELOW.
twm_second_start() {
    local what=$1 status
    shift
    xdotool windowraise "$other"
    within "$what: the other window did not come up" stacked_above "$other" "$window"
    status=$(second_start "$startup_id")
    [ "$status" -eq 0 ] || fail "$what: the second start ended with $status, not 0: $(cat "$work/second.log")"
    within "$what under twm: the window in front is not shown above the others" shown_in_front "$@"
}

# The time of the start, as a launcher puts it into the token.
startup_id=kugra-check_TIME4242
twm_second_start "behind another window" "$window" "$other"
for _ in $(seq 100); do
    grep -q "^_NET_ACTIVE_WINDOW $window 2 4242 " "$work/messages.log" && break
    sleep 0.05
done
grep -q "^_NET_ACTIVE_WINDOW $window 2 4242 " "$work/messages.log" \
    || fail "no request to activate the game's window on the user's behalf at the start's time: $(tail -n 3 "$work/messages.log")"
startup_id=
step "under twm, from behind another window: raised, the start's time handed on"

xdotool windowminimize "$window"
within "twm did not make the game's window an icon" \
    bash -c "xprop -id $window WM_STATE | grep -q 'window state: Iconic'"
twm_second_start "minimised" "$window" "$other"
step "under twm, from minimised: shown again"

xdotool windowfocus --sync "$window" key alt+s
statistics=$(window_titled Spielstatistik)
[ -n "$statistics" ] || fail "the statistics window did not appear under twm"
twm_second_start "with the statistics window" "$statistics" "$window" "$other"
within "under twm the main window is not above the other one behind the statistics window" \
    shown_in_front "$window" "$other"
xdotool windowfocus --sync "$statistics" key Escape
within "the statistics window did not close" \
    bash -c "! xwininfo -id $statistics 2>/dev/null | grep -q IsViewable"
step "under twm, with the statistics window open: that window raised"

xdotool windowfocus --sync "$window"
open_notice_box
twm_second_start "with a box" "$box" "$window" "$other"
step "under twm, with a box open: the box raised"
echo "$name: 4 passed, 0 failed"
