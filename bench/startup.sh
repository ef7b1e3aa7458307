#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up against a minimal Qt Widgets window: the time from starting each
# program to the X server mapping its first window, and its peak memory, on a
# private Xvfb without a window manager. The programs take turns (minimal,
# minimal with text, game, ...), so a machine that speeds up or slows down
# meanwhile touches all three alike; medians of ROUNDS rounds.
# With --desktop they start as on a player's desktop instead: with openbox managing the
# windows and a session bus, on which Qt looks for the screen readers' bus.
#   bench/startup.sh [--desktop] [ROUNDS] [build folder]    (default: 21, build/release)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
desktop=
if [ "${1:-}" = --desktop ]; then
    desktop=yes
    shift
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        command -v dbus-run-session >/dev/null || { echo "startup: dbus-run-session is missing" >&2; exit 1; }
        exec dbus-run-session -- "$0" --desktop "$@"
    fi
fi
rounds=${1:-21}
build=${2:-$here/build/release}
first_shown=$build/bench/first_shown
minimal=$build/bench/minimal_window
game=$build/src/kugra

tools=(Xvfb xdpyinfo)
[ -n "$desktop" ] && tools+=(openbox)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "startup: $tool is missing" >&2; exit 1; }
done
if [ ! -x "$first_shown" ] || [ ! -x "$minimal" ] || [ ! -x "$game" ]; then
    (cd "$here" && cmake --preset release >/dev/null \
        && cmake --build --preset release --target kugra minimal_window first_shown)
fi

work=$(mktemp -d)
display=:$((100 + RANDOM % 800))
cleanup() {
    [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display XDG_RUNTIME_DIR=$work
if [ -n "$desktop" ]; then
    openbox >/dev/null 2>&1 &
    manager=$!
    # openbox owns the screen once it has set its check window on the root.
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
fi
# The game keeps "Save.dat" in the folder it starts in: an empty one, every time.
cd "$work"

names=(minimal minimal_text game)
commands=("$minimal" "$minimal --text" "$game")
# One start of each first, not counted: it fills the disk cache.
for command in "${commands[@]}"; do $first_shown $command >/dev/null 2>&1; done
for _ in $(seq "$rounds"); do
    for i in "${!names[@]}"; do
        rm -f Save.dat
        $first_shown ${commands[$i]} 2>/dev/null >>"$work/${names[$i]}"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for name in "${names[@]}"; do
    declare "ms_$name=$(cut -d' ' -f1 "$work/$name" | median)"
    declare "kib_$name=$(cut -d' ' -f2 "$work/$name" | median)"
done
printf '%-28s %10s %8s %14s\n' "first window ($rounds rounds)" "ms" "× min" "peak MiB"
for name in "${names[@]}"; do
    ms=ms_$name kib=kib_$name
    awk -v name="$name" -v ms="${!ms}" -v min="$ms_minimal" -v kib="${!kib}" \
        'BEGIN { printf "%-28s %10.1f %8.2f %14.1f\n", name, ms, ms / min, kib / 1024 }'
done
awk -v game="$ms_game" -v text="$ms_minimal_text" -v loadavg="$(cut -d' ' -f1-3 /proc/loadavg)" \
    -v where="${desktop:+ on a desktop (openbox, session bus)}" \
    'BEGIN { printf "game ÷ minimal with text: %.2f%s; load average: %s\n", game / text, where, loadavg }'
