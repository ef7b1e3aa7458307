#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root and checks the installed files the way
# desktops and software centres read them.
#   check_install.sh <build dir>
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$build" >/dev/null

app_id=io.github.kugra.Kugra
desktop=$(find "$root" -path "*/share/applications/$app_id.desktop")
metainfo=$(find "$root" -path "*/share/metainfo/$app_id.metainfo.xml")
[ -n "$desktop" ] || fail "no desktop entry installed"
[ -n "$metainfo" ] || fail "no metainfo installed"
share=$(dirname "$(dirname "$desktop")")

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"

# The entry must start the installed program, in the per-user data folder.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program=${exec_line%% *}
[ -x "$root$program" ] || fail "Exec names $program, which was not installed"
[ "${exec_line#* }" = "--datenordner" ] || fail "Exec does not ask for the data folder: $exec_line"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "Icon is not $app_id"

for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ -f "$png" ] || { fail "no ${size}px icon"; continue; }
    # Bytes 16 to 23 of a PNG are its width and height, 4 bytes each, big-endian.
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] \
        || fail "the ${size}px icon has another size"
done
[ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

manual=$share/man/man6/kugra.6.gz
if gzip -t "$manual" 2>/dev/null; then
    gzip -dc "$manual" | grep -q 'Save\.dat' || fail "the manual page does not say where Save.dat lives"
    gzip -dc "$manual" | grep -q 'datenordner' || fail "the manual page does not document --datenordner"
else
    fail "no gzipped manual page in section 6"
fi

[ "$failures" -eq 0 ]
