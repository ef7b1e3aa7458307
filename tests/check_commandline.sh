#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the built program as a player would from a console, without a window
# system, and from a menu, with the per-user data folder.
#   check_commandline.sh <program> <version>
set -uo pipefail
program=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect <name> <exit code> <stream> <extended regex> -- <env arguments...>
# Runs the program under env with the given arguments, no display of any kind
# and no session bus unless the arguments set them, and checks the exit code
# and one stream.
expect() {
    local name=$1 code=$2 stream=$3 pattern=$4
    shift 5
    (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR "$@" \
        >"$scratch/out" 2>"$scratch/err" </dev/null)
    local actual=$?
    [ "$actual" -eq "$code" ] || fail "$name: exit code $actual, not $code"
    grep -Eq -- "$pattern" "$scratch/$stream" || fail "$name: $stream lacks /$pattern/: $(cat "$scratch/$stream")"
}

no_display='^kugra: Keine grafische Oberfläche erreichbar'
expect "version" 0 out "^Kugra: 6 aus 49, Version ${version//./\\.}$" -- "$program" --version
expect "help" 0 out '--datenordner' -- "$program" --help
expect "short help" 0 out '^Aufruf: kugra' -- "$program" -h
expect "unknown option" 2 err '^kugra: unbekannte Option „--hilfe“' -- "$program" --hilfe
expect "no display" 1 err "$no_display" -- "$program"
expect "display that is not there" 1 err "$no_display" -- DISPLAY=:4711 "$program"
# Nothing of Qt's English start-up messages gets through ahead of the German one.
[ "$(wc -l <"$scratch/err")" -eq 2 ] || fail "more than the German message on stderr: $(cat "$scratch/err")"
expect "X11 asked for, none there" 1 err "$no_display" -- QT_QPA_PLATFORM=xcb "$program"
expect "Wayland asked for, none there" 1 err "$no_display" -- QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere "$program"

# The reason, for each window system tried, under the German heading.
expect "no display: the reason" 1 err '^  Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt' -- "$program"
expect "display that is not there: the reason" 1 err '^  X11: die Anzeige „:4711“ \(DISPLAY\) ist nicht erreichbar\.$' \
    -- DISPLAY=:4711 "$program"
expect "neither display there: Wayland's reason" 1 err '^  Wayland: kein Wayland-Compositor unter „nowhere“' \
    -- DISPLAY=:4711 WAYLAND_DISPLAY=nowhere XDG_RUNTIME_DIR="$scratch" "$program"
grep -q '^  X11: die Anzeige „:4711“' "$scratch/err" || fail "neither display there: X11's reason is missing"

# A display that takes the connection and never answers: a socket that accepts
# and stays silent, for X11 at a display number nobody uses, and for Wayland.
# The start ends within a few seconds with the German message naming it (a
# hung start is ended after 20 seconds, and fails).
silent_socket() {
    /usr/bin/env python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(8)
print("listening", flush=True)
held = []
while True:
    held.append(server.accept()[0])' "$1" >"$scratch/silent.${#silent_pids[@]}" &
    local out=$scratch/silent.${#silent_pids[@]}
    silent_pids+=("$!")
    for _ in $(seq 50); do grep -q listening "$out" 2>/dev/null && return; sleep 0.1; done
    fail "no silent socket at $1"
}
silent_pids=()
x_number=$((500 + RANDOM % 4000))
while [ -e "/tmp/.X11-unix/X$x_number" ] || grep -q "/tmp/.X11-unix/X$x_number\$" /proc/net/unix; do
    x_number=$((x_number + 1))
done
mkdir -p /tmp/.X11-unix "$scratch/runtime" && chmod 700 "$scratch/runtime"
silent_socket "/tmp/.X11-unix/X$x_number"
silent_socket "$scratch/runtime/wayland-silent"
timed_expect() {
    local started=$SECONDS
    expect "$@"
    [ $((SECONDS - started)) -le 10 ] || fail "$1: took $((SECONDS - started)) s"
}
timed_expect "silent X display" 1 err "^  X11: die Anzeige „:$x_number“ \(DISPLAY\) antwortet nicht\.$" \
    -- DISPLAY=":$x_number" timeout 20 "$program"
grep -q "$no_display" "$scratch/err" || fail "silent X display: no German heading: $(cat "$scratch/err")"
timed_expect "silent Wayland display" 1 err '^  Wayland: der Compositor unter „wayland-silent“ \(WAYLAND_DISPLAY\) antwortet nicht\.$' \
    -- QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$scratch/runtime" WAYLAND_DISPLAY=wayland-silent timeout 20 "$program"
kill "${silent_pids[@]}" 2>/dev/null
rm -f "/tmp/.X11-unix/X$x_number"

# A Wayland session without Qt's Wayland plugin, as on a system without
# qt6-wayland: a copy of the program whose qt.conf points to plugins without it.
# Its stderr is no terminal, as from a menu, so the reason goes to the desktop's
# notifications as well: a session bus of the test's own, watched by dbus-monitor.
mkdir -p "$scratch/bare/bin" "$scratch/bare/plugins/platforms"
cp "$program" "$scratch/bare/bin/kugra"
ln -s "$(dirname "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)")/libqxcb.so" \
    "$scratch/bare/plugins/platforms/"
printf '[Paths]\nPlugins=%s\n' "$scratch/bare/plugins" >"$scratch/bare/bin/qt.conf"
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$scratch/bus.pid")
trap 'kill "$(cat "$scratch/bus.pid")" 2>/dev/null; kill "$monitor" 2>/dev/null; rm -rf "$scratch"' EXIT
dbus-monitor --address "$bus" "type='method_call',interface='org.freedesktop.Notifications'" >"$scratch/notice" 2>&1 &
monitor=$!
sleep 0.3
expect "Wayland without its plugin" 1 err '^  Wayland: das Qt-Plattformmodul „wayland“ fehlt; es kommt mit dem Paket „qt6-wayland“\.$' \
    -- WAYLAND_DISPLAY=wayland-7 DBUS_SESSION_BUS_ADDRESS="$bus" "$scratch/bare/bin/kugra"
sleep 0.3
grep -q 'member=Notify' "$scratch/notice" && grep -q 'Kugra: 6 aus 49 startet nicht' "$scratch/notice" \
    && grep -q 'qt6-wayland' "$scratch/notice" \
    || fail "Wayland without its plugin: no desktop notification naming qt6-wayland: $(cat "$scratch/notice")"
grep -q '^  X11: DISPLAY ist nicht gesetzt\.$' "$scratch/err" || fail "Wayland without its plugin: X11's reason is missing"

# Under a file-size limit a write to a redirected stream fails; it must not end the
# program by SIGXFSZ, not even before the window system is reached.
(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash -c 'ulimit -f 0; exec "$0"' "$program" \
    >"$scratch/out" 2>"$scratch/err" </dev/null)
code=$?
[ "$code" -eq 1 ] || fail "file-size limit: exit code $code, not 1"

# cwd_of_started <expected folder> <env arguments...>: the working folder of the
# game once it runs on the offscreen platform (read from /proc, then the game is
# ended). Waits until the folder is the expected one, at most five seconds.
cwd_of_started() {
    local expected=$1
    shift
    (cd "$scratch" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$@" >/dev/null 2>&1) &
    local pid=$! cwd=""
    for _ in $(seq 100); do
        sleep 0.05
        cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null)
        [ "$cwd" = "$expected" ] && break
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "$cwd"
}

# The console start stays where it is: give it a second to do anything else.
(cd "$scratch" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1) &
sleep 1
[ "$(readlink "/proc/$!/cwd")" = "$scratch" ] || fail "a console start left the working folder"
kill "$!" 2>/dev/null
wait "$!" 2>/dev/null

expected=$scratch/data/deeper/kugra
[ "$(cwd_of_started "$expected" XDG_DATA_HOME="$scratch/data/deeper" "$program" --datenordner)" = "$expected" ] \
    || fail "--datenordner did not change to \$XDG_DATA_HOME/kugra"
[ "$(stat -c %a "$scratch/data")" = 700 ] || fail "new data folders are not private"

expected=$scratch/home/.local/share/kugra
for xdg in "" "relative/path"; do
    [ "$(cwd_of_started "$expected" HOME="$scratch/home" XDG_DATA_HOME="$xdg" "$program" --datenordner)" = "$expected" ] \
        || fail "--datenordner with XDG_DATA_HOME='$xdg' did not use ~/.local/share/kugra"
done

mkdir -p "$scratch/locked" && touch "$scratch/locked/kugra" # a file where the folder should be
expect "unusable data folder" 1 err '^kugra: Der Datenordner „.*/locked/kugra“ lässt sich nicht' \
    -- XDG_DATA_HOME="$scratch/locked" "$program" --datenordner

# The C library's part of a message speaks the player's language where the
# system has it (a German glibc text, not "Not a directory").
if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    expect "unusable data folder, in German" 1 err 'lässt sich nicht öffnen: Ist kein Verzeichnis$' \
        -- LC_ALL=de_DE.UTF-8 XDG_DATA_HOME="$scratch/locked" "$program" --datenordner
else
    echo "commandline: the German C library texts are not checked: no de_DE.UTF-8 locale" >&2
fi

[ "$failures" -eq 0 ]
