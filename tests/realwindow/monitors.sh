#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Two monitors side by side (xrandr), under Xvfb with openbox: the main window
# opens centred on the monitor that holds the pointer; moved to the other
# monitor, it takes the statistics window and the boxes along, each opening
# centred there.
#
# usage: monitors.sh PROGRAM
# Exits 77 (skipped) only where no X server can be started.
set -euo pipefail
name=monitors
program=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
command -v xrandr >/dev/null || fail "xrandr is not installed"

# The monitors: "left" 1366 x 768 at 0,0 and "right" 1920 x 1080 beside it.
readonly left_area="0 0 1366 768" right_area="1366 0 1920 1080"
start_x_server 3286x1080
xrandr --setmonitor left 1366/361x768/203+0+0 none
xrandr --setmonitor right 1920/508x1080/286+1366+0 none
xrandr --delmonitor screen 2>/dev/null || true

# check_centred WINDOW "LEFT TOP WIDTH HEIGHT" WHAT: the frame centred on the
# area to a pixel (twice the offset at most 2); a window is centred again once
# its frame is known, so give it a moment.
check_centred() {
    local area_x area_y area_width area_height x y width height dx dy
    read -r area_x area_y area_width area_height <<<"$2"
    for _ in $(seq 30); do
        read -r x y width height < <(framed_geometry "$1")
        dx=$((2 * x + width - 2 * area_x - area_width)) dy=$((2 * y + height - 2 * area_y - area_height))
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] && { step "$3: centred on $2"; return; }
        sleep 0.1
    done
    fail "$3: frame at $x,$y, $width x $height, not centred on the monitor at $2"
}

press() {
    xdotool key "$1"
    sleep 0.3
}

# --- 1. the main window opens where the pointer is ------------------------------------
for monitor in right left; do
    area=${monitor}_area
    read -r ax ay aw ah <<<"${!area}"
    xdotool mousemove $((ax + aw / 4)) $((ay + ah / 4))
    start_program
    window=$(main_window)
    check_centred "$window" "${!area}" "main window, pointer on the $monitor monitor"
    [ "$monitor" = left ] && break
    xdotool key --window "$window" alt+b
    wait_for_program_end
done

# --- 2. its windows and boxes follow it to the monitor it is on ---------------------
# The pointer stays on the left monitor; the main window goes to the right one.
xdotool windowmove --sync "$window" 1500 100
sleep 0.5
xdotool windowactivate --sync "$window"
press alt+s
statistics=$(window_titled Spielstatistik)
check_centred "$statistics" "$right_area" "statistics window"
xdotool key Escape
sleep 0.3
# A notice in a box: "Auslosung starten" with the fields not filled.
press alt+e
press alt+a
box=$(other_titled_window "$window")
[ -n "$box" ] || fail "no notice box appeared"
check_centred "$box" "$right_area" "notice box"
xdotool key Return
sleep 0.3
press alt+e
xdotool key --window "$window" alt+b
wait_for_program_end

echo "$name: 4 passed, 0 failed"
