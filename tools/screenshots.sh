#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the README's pictures of both windows from the real program: starts
# it on a private Xvfb with a played "Save.dat", ticks the credit label's
# pattern, plays one draw, opens "Statistik", and captures each window.
# Needs xvfb, xdotool, x11-utils and imagemagick (Debian's packages).
#   tools/screenshots.sh [program]    (default: the release build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-$here/build/release/src/kugra}
out=$here/docs/screenshots

for tool in Xvfb xdotool xdpyinfo import; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
if [ ! -x "$program" ]; then
    (cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release --target kugra)
fi

work=$(mktemp -d)
display=:$((100 + RANDOM % 800))
cleanup() {
    [ -n "${game:-}" ] && kill "$game" 2>/dev/null
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

# 500 draws played before: the balance, then the draws, then the game fields
# with 0 to 6 hits.
printf '%s\r\n' 78210 500 1308 1240 397 52 3 0 0 >"$work/Save.dat"

window_named() {
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "screenshots: no window \"$1\"" >&2; exit 1; }
    echo "$id"
}
click() { # window x y, in the window's own pixels
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

(cd "$work" && LC_ALL=C.UTF-8 exec "$program") &
game=$!
main=$(window_named "Kugra: 6 aus 49")
sleep 0.5
click "$main" 40 414   # the credit label: ticks six numbers in every field
click "$main" 476 20   # "Auslosung starten"
xdotool mousemove --window "$main" 476 20   # leaves the button's hint in the status bar
sleep 0.5
import -window "$main" "$out/hauptfenster.png"

click "$main" 656 20   # "Statistik"
statistics=$(window_named "Spielstatistik")
sleep 0.5
import -window "$statistics" "$out/statistik.png"
echo "screenshots: $out/hauptfenster.png $out/statistik.png"
