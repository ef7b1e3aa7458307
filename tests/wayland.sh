#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The game in a Wayland session: a headless weston of its own, the game started
# with only WAYLAND_DISPLAY set (DISPLAY then points nowhere, as where Xwayland
# is missing):
#   1. it opens its window natively (title and app id over the Wayland protocol,
#      a buffer attached after the first configure);
#   2. a second start in the same folder ends with 0 and opens no window;
#   3. the end of the session (SIGTERM) ends it at once, by that signal and no
#      other, without a Wayland error and without saving, as at a logoff;
#   4. with WAYLAND_DISPLAY pointing nowhere and an X server there (Xvfb), the
#      game starts on X11 instead.
#
# usage: wayland.sh PROGRAM
# Exits 77 (skipped) where weston or Qt's Wayland plugin is not installed.
set -euo pipefail
program=$(realpath "$1")
readonly skipped=77

step() { echo "wayland: $*"; }
fail() {
    echo "wayland: FAILED: $*" >&2
    [ -s "$tmp/game.err" ] && grep -v '^\[' "$tmp/game.err" | sed 's/^/  program: /' >&2
    exit 1
}

command -v weston >/dev/null || { echo "wayland: SKIPPED: weston is not installed" >&2; exit $skipped; }
if [ -z "$(find /usr/lib -path '*/qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null)" ]; then
    echo "wayland: SKIPPED: Qt's Wayland plugin (qt6-wayland) is not installed" >&2
    exit $skipped
fi

tmp=$(mktemp -d)
chmod 700 "$tmp"
mkdir "$tmp/work"
compositor=
game=
server=
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$tmp
socket=kugra-test
weston --backend=headless-backend.so --socket="$socket" --width=1920 --height=1080 --idle-time=0 \
    >"$tmp/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$tmp/$socket" ] && break
    kill -0 "$compositor" 2>/dev/null || break
    sleep 0.1
done
[ -S "$tmp/$socket" ] || { echo "wayland: FAILED: weston did not start:" >&2; cat "$tmp/weston.log" >&2; exit 1; }
step "weston on $socket"

# run_game <stderr file> [env...]: the game in the work folder with only
# WAYLAND_DISPLAY. It replaces the shell it runs in: call it in a subshell.
run_game() {
    local errors=$1
    shift
    cd "$tmp/work"
    exec env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE DISPLAY=:4711 WAYLAND_DISPLAY="$socket" \
        WAYLAND_DEBUG=client "$@" "$program" >/dev/null 2>"$errors"
}

# --- 1. the window ----------------------------------------------------------------
(run_game "$tmp/game.err") &
game=$!
shown=no
for _ in $(seq 200); do
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("Kugra: 6 aus 49")' "$tmp/game.err" 2>/dev/null \
        && sed -n '/xdg_surface@[0-9]*\.configure/,$p' "$tmp/game.err" | grep -q 'wl_surface@[0-9]*\.attach(wl_buffer'; then
        shown=yes
        break
    fi
    kill -0 "$game" 2>/dev/null || fail "the game ended before showing its window"
    sleep 0.05
done
[ "$shown" = yes ] || fail "no window was shown on the compositor"
grep -q 'set_app_id("io.github.kugra.Kugra")' "$tmp/game.err" || fail "the window has not the app id io.github.kugra.Kugra"
step "window shown natively on Wayland"

# --- 2. a second start ----------------------------------------------------------------
status=0
(run_game "$tmp/second.err" timeout 20) || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status, not 0: $(grep -v "^\[" "$tmp/second.err")"
grep -q 'xdg_toplevel' "$tmp/second.err" && fail "the second start opened a window of its own"
step "second start: ended with 0, no window of its own"

# --- 3. the session ends ----------------------------------------------------------------
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[ "$status" -eq $((128 + 15)) ] || fail "at SIGTERM the game ended with $status, not by the signal (143)"
grep -Ei 'protocol error|wl_display@1\.error' "$tmp/game.err" && fail "a Wayland error"
[ -e "$tmp/work/Save.dat" ] && fail "Save.dat was written at the end of the session"
step "SIGTERM: ended by it, no Wayland error, nothing saved"

# --- 4. X11 where Wayland does not answer -----------------------------------------------
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do
        [ -s "$tmp/display" ] && break
        sleep 0.1
    done
    [ -s "$tmp/display" ] || fail "Xvfb did not start"
    x_display=:$(tr -d '\n' <"$tmp/display")
    (cd "$tmp/work" && exec env -u QT_QPA_PLATFORM DISPLAY="$x_display" WAYLAND_DISPLAY=nowhere "$program" \
        >/dev/null 2>"$tmp/x11.err") &
    game=$!
    found=
    for _ in $(seq 200); do
        found=$(DISPLAY=$x_display xdotool search --onlyvisible --name '^Kugra: 6 aus 49$' 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && break
        kill -0 "$game" 2>/dev/null || fail "with WAYLAND_DISPLAY pointing nowhere the game ended: $(cat "$tmp/x11.err")"
        sleep 0.05
    done
    [ -n "$found" ] || fail "with WAYLAND_DISPLAY pointing nowhere no X11 window appeared"
    step "WAYLAND_DISPLAY nowhere, an X server there: started on X11"
else
    step "Xvfb or xdotool missing: the fall-back to X11 is not checked"
fi
echo "wayland: passed"
