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
#   4. Under a window manager (openbox, which reports frame extents) and read
#      through the AT-SPI bus as a screen reader reads it (atspi.py): the frames
#      of the main window, a notice box and the statistics window are centred
#      on the screen; Alt+1 and the arrow keys move within game field 1 and
#      Space ticks there; the screen reader learns roles, names, the read-only
#      balance and the statistics row by row; a click on the disabled main
#      window gives the statistics window the keyboard focus, where Escape
#      closes it; "wmctrl -c" cannot close the main window while the statistics
#      window is open; and a long run of 2,147,483,647 plays ends at once, after
#      which the status bar follows the pointer.
#
# usage: realwindow.sh PROGRAM
# Exits 77 (skipped) where no X server can be started, or, after the first
# three steps, where the window manager or the AT-SPI bus is missing.
set -euo pipefail

# The AT-SPI bus needs a D-Bus session of the test's own.
if [ -z "${KUGRA_REALWINDOW_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
    export KUGRA_REALWINDOW_SESSION=1
    exec dbus-run-session -- bash "$0" "$@"
fi

name=realwindow
program=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/programwindows.sh"
readonly screen_width=1920 screen_height=1080

for tool in Xvfb xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "realwindow: SKIPPED: $tool is not installed, so no X server can be started" >&2
        exit $skipped
    fi
done
for tool in xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "realwindow: FAILED: $tool is not installed" >&2; exit 1; }
done
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly atspi_launcher=/usr/libexec/at-spi-bus-launcher
missing_for_step4=
for tool in openbox wmctrl xprop taskset; do
    command -v "$tool" >/dev/null || missing_for_step4+=" $tool"
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || missing_for_step4+=" dbus-run-session"
[ -x "$atspi_launcher" ] || missing_for_step4+=" at-spi2-core"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing_for_step4+=" python3-pyatspi"

tmp=$(mktemp -d)
work=$tmp/work
mkdir "$work"
server_pid=
program_pid=
wm_pid=
bus_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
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

box=$(other_titled_window "$window")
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

if [ -n "$missing_for_step4" ]; then
    echo "realwindow: 3 passed; SKIPPED step 4, not installed:$missing_for_step4" >&2
    exit $skipped
fi

# --- 4. under a window manager, by keyboard and screen reader ----------------------

atspi() { /usr/bin/python3 "$here/atspi.py" "$@"; }

# Twice the offset of the frame's centre from the screen's, "DX DY", from the
# client area and the frame extents that the window manager reports.
frame_offset() {
    local x y width height left right top bottom
    read -r x y width height < <(geometry "$1")
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
    [ -n "$bottom" ] || { echo "none"; return; }
    echo $((2 * (x - left) + width + left + right - screen_width)) $((2 * (y - top) + height + top + bottom - screen_height))
}

# The frame is centred to a pixel (twice the offset at most 2); a window is
# centred again once its frame is known, so give it a moment.
check_frame_centred() {
    local offset
    for _ in $(seq 30); do
        offset=$(frame_offset "$1")
        if [ "$offset" != none ]; then
            read -r dx dy <<<"$offset"
            [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] && { step "$2: frame centred (twice the offset: $dx, $dy)"; return; }
        fi
        sleep 0.1
    done
    fail "$2: frame not centred on the screen (twice the offset from the centre: $offset; client area $(geometry "$1"), frame extents $(xprop -id "$1" _NET_FRAME_EXTENTS))"
}

openbox >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
"$atspi_launcher" --launch-immediately >"$tmp/atspi.log" 2>&1 &
bus_pid=$!
sleep 0.3

# One core, as on a small machine.
start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 taskset -c 0
window=$(main_window)
atspi wait
check_frame_centred "$window" "main window"

# Alt+1 leads into game field 1 at number 1; the arrow keys move as on its grid.
xdotool key alt+1 Right Right Down
[ "$(atspi focused)" = "Spiel 1, Zahl 10" ] || fail "Alt+1, Right, Right, Down ended on \"$(atspi focused)\", not on 10"
xdotool key space End space Home Up space Left
[ "$(atspi ticked 1)" = "1 10 14" ] || fail "the keys ticked \"$(atspi ticked 1)\" in field 1, not 1 10 14"
[ "$(atspi focused)" = "Spiel 1, Zahl 1" ] || fail "Left from 1 went to \"$(atspi focused)\""
step "arrow keys and Space in game field 1: ticked $(atspi ticked 1)"

# A notice box: "Auslosung starten" with the fields not filled, notices in boxes.
# A mnemonic presses its button as a click would, shown for a moment: wait for it.
press() {
    xdotool key "$1"
    sleep 0.3
}
press alt+e
press alt+a
box=$(other_titled_window "$window")
[ -n "$box" ] || fail "no notice box appeared"
check_frame_centred "$box" "notice box"
xdotool key Return
press alt+e

# The statistics window: centred, read by the screen reader, and while it is
# open the main window waits.
press alt+s
statistics=$(window_titled Spielstatistik)
check_frame_centred "$statistics" "statistics window"
heard=$(atspi screen-reader) || fail "the screen reader's view is wrong"
step "screen reader: $heard"
heard=$(atspi rows-by-keyboard) || fail "the statistics rows are not reached by the keyboard"
step "statistics rows by Tab and the arrow keys: $heard"

before=$(od -An -tx1 "$work/Save.dat")
wmctrl -i -c "$window"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "wmctrl -c ended the program while the statistics window was open"
titled_windows | grep -qx "$window" || fail "wmctrl -c closed the main window while the statistics window was open"
[ "$(od -An -tx1 "$work/Save.dat")" = "$before" ] || fail "wmctrl -c saved while the statistics window was open"
step "wmctrl -c refused while the statistics window is open; Save.dat untouched"

# A click on the disabled main window: the statistics window comes forward
# with the keyboard focus, so Escape there closes it.
click "$window" 300 470
for _ in $(seq 30); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$statistics" ] && break
    sleep 0.1
done
[ "$(xdotool getactivewindow)" = "$statistics" ] || fail "after a click on the main window the statistics window is not active"
xdotool key Escape
for _ in $(seq 30); do
    xdotool search --onlyvisible --name '^Spielstatistik$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Spielstatistik$' >/dev/null 2>&1 && fail "Escape did not close the statistics window"
step "a click on the disabled main window focused the statistics window; Escape closed it"
# Alt+E had put the focus on "Ergebnisnachricht" (Alt+S leaves it where it is); it is there again.
for _ in $(seq 30); do
    [ "$(atspi focused)" = Ergebnisnachricht ] && break
    sleep 0.1
done
[ "$(atspi focused)" = Ergebnisnachricht ] \
    || fail "after the statistics window the focus is on \"$(atspi focused)\", not on \"Ergebnisnachricht\""
step "the focus came back to \"Ergebnisnachricht\""

# A long run on the tips 1 to 6 in every field, then the pointer onto "Beenden".
xdotool windowactivate --sync "$window"
press alt+n
press alt+l
for field in 1 2 3 4 5 6; do
    field_left=$((130 + 290 * ((field - 1) % 3)))
    field_top=$((field <= 3 ? 40 : 220))
    for column in 1 2 3 4 5 6; do
        click "$window" $((field_left + 20 + 35 * (column - 1) + 7)) $((field_top + 20 + 7))
    done
done
# The bonus field's 100000 keep the run clear of the credit limit, which a
# run of equal tips would otherwise reach now and then before its first prize.
click "$window" $((40 + 30)) $((312 + 12))
xdotool type BonusQ
click "$window" $((152 + 8 + 30)) $((424 + 7 + 10))        # the count of plays
xdotool key ctrl+a
xdotool type 2147483647
xdotool mousemove --window "$window" 300 470                # over nothing with a hint
sleep 0.2
for field in 1 2 3 4 5 6; do
    [ "$(atspi ticked $field)" = "1 2 3 4 5 6" ] || fail "game field $field holds \"$(atspi ticked $field)\", not 1 to 6"
done
run=$(atspi hint-after-run "$window" 950 20 "$work/Save.dat") || fail "the long run or the hint after it failed"
step "long run: $run"

# A draw on the same tips, heard once: from the results' label, then from the box.
heard=$(atspi draw-heard off) || fail "the draw's results were not announced"
step "a draw, the box off, announced: $heard"
press alt+e
heard=$(atspi draw-heard on) || fail "the result box did not read the draw"
step "a draw, the box on, read: $heard"
press alt+e

click "$window" 956 20                                      # "Beenden"
wait_for_program_end
check_save_file
step "Save.dat after the long run and two draws: ${saved[*]}"

echo "realwindow: 4 passed, 0 failed"
