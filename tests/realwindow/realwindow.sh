#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The built program in a real window: starts an X server of its own (Xvfb,
# 1920 x 1080, on a display number it picks itself), runs the program in a
# temporary working folder and works it through the X server as a player
# would, then checks the "Save.dat" it wrote.
#
#   1. The main window, found by its title, has a client area of 1004 x 482
#      and stands in the middle of the screen.
#   2. A click on "Ergebnisnachricht", six number boxes in each game field and
#      "Auslosung starten" plays a draw whose result box is centred on the screen;
#      Return closes it, "Beenden" ends the program, and "Save.dat" holds the draw.
#   3. Started again at a scale factor of 2, at which the window would not fit,
#      it stays on the screen, "Beenden" there is reachable, and the saved game
#      comes back unchanged.
#
# usage: realwindow.sh PROGRAM
# Exits 77 (skipped) only where no X server can be started.
set -euo pipefail

program=$(realpath "$1")
readonly skipped=77
readonly screen_width=1920 screen_height=1080
readonly title='^Kugra: 6 aus 49$'

step() { echo "realwindow: $*"; }
fail() {
    echo "realwindow: FAILED: $*" >&2
    [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
    exit 1
}

for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "realwindow: SKIPPED: $tool is not installed, so no X server can be started" >&2
        exit $skipped
    fi
done
for tool in xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "realwindow: FAILED: $tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d)
work=$tmp/work
mkdir "$work"
server_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# --- the X server ------------------------------------------------------------

# The server reads every cookie in its file whatever display it is written
# for; the clients find it under the display number the server has chosen.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY=$tmp/Xauthority
touch "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 "${screen_width}x${screen_height}x24" \
    3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [ -s "$tmp/display" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
    echo "realwindow: SKIPPED: Xvfb could not be started:" >&2
    sed 's/^/  Xvfb: /' "$tmp/xvfb.log" >&2
    exit $skipped
fi
export DISPLAY=:$(tr -d '\n' <"$tmp/display")
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
step "X server on display $DISPLAY"

# --- helpers -------------------------------------------------------------------

start_program() {
    (cd "$work" && exec env QT_QPA_PLATFORM=xcb "$@" "$program" >"$work/program.log" 2>&1) &
    program_pid=$!
}

# Waits for the program to end by itself and checks that it ended well.
wait_for_program_end() {
    for _ in $(seq 300); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after \"Beenden\""
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || fail "the program ended with exit status $status"
}

# The visible windows with the program's title, one id a line.
titled_windows() {
    xdotool search --onlyvisible --name "$title" 2>/dev/null || true
}

main_window() {
    local id
    for _ in $(seq 300); do
        id=$(titled_windows | head -n 1)
        [ -n "$id" ] && { echo "$id"; return; }
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.1
    done
    fail "no window titled \"Kugra: 6 aus 49\" appeared"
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

# Clicks at a point of the window's client area, in its own pixels.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.05
}

check_save_file() {
    [ -f "$work/Save.dat" ] || fail "no Save.dat was written"
    # Nine lines of decimal numbers, each ended by CR LF, nothing after them.
    [ "$(wc -l <"$work/Save.dat")" -eq 9 ] || fail "Save.dat has not nine lines: $(od -c "$work/Save.dat" | head)"
    grep -qvP '^-?[0-9]+\r$' "$work/Save.dat" && fail "Save.dat holds a line that is no number ended by CR LF"
    mapfile -t saved < <(tr -d '\r' <"$work/Save.dat")
}

# --- 1. the main window ---------------------------------------------------------

start_program
window=$(main_window)
read -r x y width height < <(geometry "$window")
step "main window $window: ${width} x ${height} at $x,$y"
[ "$width" -eq 1004 ] && [ "$height" -eq 482 ] || fail "client area ${width} x ${height}, not 1004 x 482"
[ "$x" -eq $(((screen_width - 1004) / 2)) ] && [ "$y" -eq $(((screen_height - 482) / 2)) ] \
    || fail "main window at $x,$y, not in the middle of the screen"

# --- 2. a draw with its result box, then "Beenden" --------------------------------

click "$window" 792 24                                   # "Ergebnisnachricht"
for field in 1 2 3 4 5 6; do
    field_left=$((130 + 290 * ((field - 1) % 3)))
    field_top=$((field <= 3 ? 40 : 220))
    for column in 1 2 3 4 5 6; do                        # numbers 1 to 6, the first row
        click "$window" $((field_left + 20 + 35 * (column - 1) + 7)) $((field_top + 20 + 7))
    done
done
click "$window" 476 20                                   # "Auslosung starten"

box=
for _ in $(seq 100); do
    box=$(titled_windows | grep -vx "$window" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no result box appeared after \"Auslosung starten\" (are all 36 numbers ticked?)"
sleep 0.2
read -r x y width height < <(geometry "$box")
step "result box ${width} x ${height} at $x,$y"
centre_x=$((x + width / 2)) centre_y=$((y + height / 2))
[ $((centre_x - screen_width / 2)) -ge -2 ] && [ $((centre_x - screen_width / 2)) -le 2 ] \
    && [ $((centre_y - screen_height / 2)) -ge -2 ] && [ $((centre_y - screen_height / 2)) -le 2 ] \
    || fail "result box centred at $centre_x,$centre_y, not in the middle of the screen"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
    titled_windows | grep -qx "$box" || break
    sleep 0.1
done
titled_windows | grep -qx "$box" && fail "Return did not close the result box"

click "$window" 956 20                                   # "Beenden"
wait_for_program_end
check_save_file
step "Save.dat after the draw: ${saved[*]}"
[ "${saved[1]}" -eq 1 ] || fail "Save.dat counts ${saved[1]} draws, not 1"
# All six fields hold the same numbers, so all six had the same hits.
hits=-1
for h in 0 1 2 3 4 5 6; do
    [ "${saved[h + 2]}" -eq 6 ] && hits=$h
done
[ "$hits" -ge 0 ] || fail "Save.dat does not count six fields with the same hits"
prize=0
[ "$hits" -ge 3 ] && prize=$((10 ** hits))
[ "${saved[0]}" -eq $((1000 - 10 + 6 * prize)) ] || fail "balance ${saved[0]} after a draw with $hits hits"
first_save=$(od -An -tx1 "$work/Save.dat")

# --- 3. at a scale factor of 2 ------------------------------------------------------

start_program QT_SCALE_FACTOR=2
window=$(main_window)
sleep 0.2
read -r x y width height < <(geometry "$window")
step "main window at scale factor 2: ${width} x ${height} at $x,$y"
# Lowered to the largest factor that fits (scaling.sh checks which).
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] && [ $((y + height)) -le "$screen_height" ] \
    || fail "main window ${width} x ${height} at $x,$y reaches past the screen"
click "$window" $((956 * width / 1004)) $((20 * width / 1004))  # "Beenden"
wait_for_program_end
check_save_file
[ "$(od -An -tx1 "$work/Save.dat")" = "$first_save" ] || fail "the saved game did not come back unchanged"

echo "realwindow: 3 passed, 0 failed"
