#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The main window at the scale factors desktops set, under Xvfb with openbox:
# the window with its frame lies inside the screen, at the requested factor
# where that fits and else at the largest that does; "Beenden", clicked where
# it is drawn, ends the game with 0 and writes "Save.dat".
#
#   1. 1366 x 768 at QT_SCALE_FACTOR 1.5, and 1920 x 1080 at 2: lowered;
#   2. 2560 x 1440 at 1.5: fits as asked, so the factor stays;
#   3. 1920 x 1080 with the screen's own factor 2 (QT_SCREEN_SCALE_FACTORS);
#   4. two monitors side by side, 1366 x 768 at 1.5 and 1920 x 1080 at 1:
#      the window opens on the first and is lowered there only, and the new
#      start keeps the desktop's startup id;
#   5. with CAPTION-CHECK (test_captionscale): every check box's caption whole
#      in the pixels the X server shows, at 1.25 and at the factor case 1 was
#      lowered to.
#
# usage: scaling.sh PROGRAM [CAPTION-CHECK | --table]
# With --table it prints the window at every factor from 1 to 2 on the
# common screen sizes instead (no pass or fail).
# Exits 77 (skipped) only where no X server can be started.
set -euo pipefail
name=scaling
program=$(realpath "$1")
caption_check=
[ -n "${2:-}" ] && [ "$2" != --table ] && caption_check=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# measure WIDTHxHEIGHT [env...]: starts the game, prints
# "client-width client-height frame-x frame-y frame-width frame-height", leaves it running.
measure() {
    start_program "$@"
    window=$(main_window)
    sleep 0.3
    read -r _ _ client_width client_height < <(geometry "$window")
    read -r frame_x frame_y frame_width frame_height < <(framed_geometry "$window")
}

fits() {
    local left=$1 top=$2 width=$3 height=$4
    [ "$frame_x" -ge "$left" ] && [ "$frame_y" -ge "$top" ] \
        && [ $((frame_x + frame_width)) -le $((left + width)) ] \
        && [ $((frame_y + frame_height)) -le $((top + height)) ]
}

# "Beenden" at its design place (956, 20), times the factor the window is drawn at.
click_beenden() {
    local scale
    scale=$(awk -v w="$client_width" 'BEGIN { print w / 1004 }')
    rm -f "$work/Save.dat"
    xdotool mousemove --window "$window" "$(awk -v s="$scale" 'BEGIN { printf "%d", 956 * s + 0.5 }')" \
        "$(awk -v s="$scale" 'BEGIN { printf "%d", 20 * s + 0.5 }')" click 1
    wait_for_program_end
    [ -s "$work/Save.dat" ] || fail "no Save.dat after \"Beenden\""
}

effective() { awk -v w="$client_width" 'BEGIN { printf "%.3f", w / 1004 }'; }

if [ "${2:-}" = --table ]; then
    echo "| screen | factor | client | frame at | frame size | effective | fits |"
    echo "|---|---|---|---|---|---|---|"
    for screen in 1366x768 1920x1080 2560x1440 3840x2160; do
        start_x_server "$screen"
        for factor in 1 1.25 1.5 1.75 2; do
            measure QT_SCALE_FACTOR=$factor
            verdict=no
            fits 0 0 "${screen%x*}" "${screen#*x}" && verdict=yes
            echo "| ${screen/x/ × } | $factor | $client_width × $client_height | $frame_x,$frame_y |" \
                "$frame_width × $frame_height | $(effective) | $verdict |"
            click_beenden
        done
    done
    exit 0
fi

passed=0
fitted_factors=
# check_case WIDTHxHEIGHT EXPECTED-EFFECTIVE-MAX EXPECTED-EFFECTIVE-MIN env...
check_case() {
    local screen=$1 highest=$2 lowest=$3
    shift 3
    start_x_server "$screen"
    measure "$@"
    local scale
    scale=$(effective)
    step "$screen, $*: client $client_width x $client_height, frame $frame_width x $frame_height at $frame_x,$frame_y, factor $scale"
    fits 0 0 "${screen%x*}" "${screen#*x}" || fail "$screen, $*: the frame reaches past the screen"
    awk -v s="$scale" -v lo="$lowest" -v hi="$highest" 'BEGIN { exit !(s >= lo && s <= hi) }' \
        || fail "$screen, $*: drawn at factor $scale, not between $lowest and $highest"
    # The factors the restarted program took, as the environment gave them to Qt.
    fitted_factors=$(tr '\0' '\n' <"/proc/$program_pid/environ" | grep -E '^QT_(SCREEN_)?SCALE_FACTORS?=' || true)
    click_beenden
    passed=$((passed + 1))
}

# --- 1. lowered to what fits -----------------------------------------------------
# The largest factor that fits leaves room for a frame: 1366 / 1020 and 1920 / 1020.
check_case 1366x768 1.34 1.30 QT_SCALE_FACTOR=1.5
lowered_factors=$fitted_factors
check_case 1920x1080 1.89 1.85 QT_SCALE_FACTOR=2
# --- 2. fits as asked ------------------------------------------------------------------
check_case 2560x1440 1.5 1.5 QT_SCALE_FACTOR=1.5
# --- 3. the screen's own factor --------------------------------------------------------
check_case 1920x1080 1.89 1.85 QT_SCREEN_SCALE_FACTORS=screen=2

# --- 4. two monitors of different factors -------------------------------------------
command -v xrandr >/dev/null || fail "xrandr is not installed"
start_x_server 3286x1080
xrandr --setmonitor small 1366/361x768/203+0+0 none
xrandr --setmonitor large 1920/508x1080/286+1366+0 none
xrandr --delmonitor screen 2>/dev/null || true
measure QT_SCREEN_SCALE_FACTORS='small=1.5;large=1' DESKTOP_STARTUP_ID=kugra-test_TIME0
step "two monitors: client $client_width x $client_height, frame $frame_width x $frame_height at $frame_x,$frame_y"
fits 0 0 1366 768 || fits 1366 0 1920 1080 || fail "two monitors: the frame lies on neither monitor whole"
# Drawn at the factor of the monitor it opened on: 1 on the large one, the
# lowered 1.33 on the small one; never at the other monitor's.
if fits 1366 0 1920 1080; then expected="1004 482"; else expected="1335 641"; fi
[ "$client_width $client_height" = "$expected" ] \
    || fail "two monitors: the client is $client_width x $client_height, not $expected at its monitor's factor"
grep -q 'large=1' <(tr '\0' '\n' <"/proc/$program_pid/environ") \
    || fail "two monitors: the factor of the monitor that fits was changed"
# Qt takes the desktop's startup id as it starts; the new start must have it
# again, or the desktop's launch feedback would spin on until its timeout.
grep -qx 'DESKTOP_STARTUP_ID=kugra-test_TIME0' <(tr '\0' '\n' <"/proc/$program_pid/environ") \
    || fail "two monitors: the new start lacks the desktop's startup id"
click_beenden
passed=$((passed + 1))

# --- 5. every caption whole on the X server's screen ---------------------------------
# check_captions FACTOR-ASSIGNMENTS...: the main window of the program's own
# controls at these factors, its check boxes' pixels as the X server shows them.
check_captions() {
    local status=0
    (cd "$work" && env QT_QPA_PLATFORM=xcb KUGRA_TEST_CAPTION_FACTOR=1 "$@" \
        "$caption_check" >"$work/captions.log" 2>&1) || status=$?
    [ "$status" -eq 0 ] || fail "captions cut at $*: $(grep -v QStandardPaths "$work/captions.log")"
    step "every caption whole at $*"
    passed=$((passed + 1))
}
if [ -n "$caption_check" ]; then
    [ -n "$lowered_factors" ] || fail "case 1 left no factors of its own"
    start_x_server 1366x768
    check_captions QT_SCALE_FACTOR=1.25
    # shellcheck disable=SC2086 # one assignment a word
    check_captions $lowered_factors
fi

echo "$name: $passed passed, 0 failed"
