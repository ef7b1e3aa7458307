#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root and checks the installed files the way
# desktops, software centres, man and a minimal Debian install read them.
#   check_install.sh <build dir>
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$root/install" cmake --install "$build" >/dev/null

app_id=io.github.kugra.Kugra
desktop=$(find "$root/install" -path "*/share/applications/$app_id.desktop")
metainfo=$(find "$root/install" -path "*/share/metainfo/$app_id.metainfo.xml")
[ -n "$desktop" ] || fail "no desktop entry installed"
[ -n "$metainfo" ] || fail "no metainfo installed"
share=$(dirname "$(dirname "$desktop")")

# --- The menu entry ----------------------------------------------------------
desktop-file-validate "$desktop" || fail "desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program=$root/install${exec_line%% *}
[ -x "$program" ] || fail "Exec names ${exec_line%% *}, which was not installed"
[ "${exec_line#* }" = "--datenordner" ] || fail "Exec does not ask for the data folder: $exec_line"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || fail "Icon is not $app_id"
# Menus in any language search the defaults, German ones the [de] texts.
for key in Name GenericName Comment Keywords; do
    default=$(sed -n "s/^$key=//p" "$desktop")
    german=$(sed -n "s/^$key\[de\]=//p" "$desktop")
    [ -n "$default" ] || fail "the desktop entry has no $key"
    [ -n "$german" ] || fail "the desktop entry has no $key[de]"
    # Only the game's name is the same in both languages.
    [ "$key" = Name ] || [ "$default" != "$german" ] || fail "$key is German by default: $default"
done

# --- The metainfo ------------------------------------------------------------
appstreamcli validate --pedantic --no-net --explain "$metainfo" || fail "appstreamcli validate --pedantic"
# Gambling with play money; the validator accepts any level.
grep -Eq '<content_attribute id="money-gambling">moderate</content_attribute>' "$metainfo" \
    || fail "money-gambling is not rated moderate"
for control in keyboard pointing; do
    grep -q "<control>$control</control>" "$metainfo" || fail "no control $control in the metainfo"
done
sed -n '/<requires>/,/<\/requires>/p' "$metainfo" | grep -q '<display_length' \
    || fail "the metainfo requires no display length"
# Every screenshot states the size of the picture it names.
screenshots=0
while read -r width height name; do
    screenshots=$((screenshots + 1))
    png=$source_dir/docs/screenshots/$name
    [ -f "$png" ] || { fail "screenshot $name is not in docs/screenshots"; continue; }
    # Bytes 16 to 23 of a PNG are its width and height, 4 bytes each, big-endian.
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$width" "$height")" ] \
        || fail "screenshot $name is not $width x $height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">[^<]*/\([^/<]*\)</image>.*|\1 \2 \3|p' "$metainfo")
[ "$screenshots" -eq "$(grep -c '<image' "$metainfo")" ] || fail "a screenshot without its size"

# --- Icons -------------------------------------------------------------------
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ -f "$png" ] || { fail "no ${size}px icon"; continue; }
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] \
        || fail "the ${size}px icon has another size"
done
[ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

# --- Manual pages --------------------------------------------------------------
# check_manual <page> <section headings...>: renders without a warning and has them all.
check_manual() {
    local page=$1
    shift
    [ -f "$page" ] || { fail "no manual page $page"; return; }
    local text
    if ! text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$root/man-warnings"); then
        fail "man -l $page failed"
    fi
    [ -s "$root/man-warnings" ] && fail "man -l $page warns: $(cat "$root/man-warnings")"
    for heading in "$@"; do
        grep -qx "$heading" <<<"$text" || fail "$page has no section $heading"
    done
    for needed in 'Save\.dat' '--datenordner' '~/\.local/share/kugra' 'Tab'; do
        grep -q -- "$needed" <<<"$text" || fail "$page does not mention $needed"
    done
}
man_tree=$share/man
check_manual "$man_tree/man6/kugra.6.gz" NAME SYNOPSIS DESCRIPTION OPTIONS KEYBOARD FILES \
    'EXIT STATUS' 'SEE ALSO' AUTHOR
check_manual "$man_tree/de/man6/kugra.6.gz" BEZEICHNUNG ÜBERSICHT BESCHREIBUNG OPTIONEN TASTATUR \
    DATEIEN EXIT-STATUS 'SIEHE AUCH' AUTOR

# whatis and apropos as a player meets them, once in English and once under a
# German locale (built here, the machine need not have one).
mandb -q -c "$man_tree" || fail "mandb on the installed manual pages"
mkdir -p "$root/locale"
localedef -i de_DE -f UTF-8 "$root/locale/de_DE.UTF-8" 2>/dev/null || true
[ -d "$root/locale/de_DE.UTF-8" ] || fail "no German locale to try the German manual page with"
english() { MANPATH=$man_tree LC_ALL=C.UTF-8 "$@"; }
german() { MANPATH=$man_tree LOCPATH=$root/locale LC_ALL=de_DE.UTF-8 "$@"; }
# expect_line <what> <extended regex> <command...>: the command's output has such a line.
expect_line() {
    local what=$1 pattern=$2 output
    shift 2
    output=$("$@" 2>&1) || true
    grep -Eq -- "$pattern" <<<"$output" || fail "$what: $output"
}
expect_line "whatis kugra" '^kugra \(6\) +- .*lottery' english whatis kugra
expect_line "apropos lottery" '^kugra \(6\)' english apropos lottery
expect_line "German whatis kugra" '^kugra \(6\) +- Lotto .*Spielgeld' german whatis kugra
expect_line "German apropos lotto" '^kugra \(6\) +- .*Spielgeld' german apropos lotto

# --- The installed program -------------------------------------------------------
# Qt comes from the system's library folder; a search path of the program's own
# is what Debian forbids.
if [ -x "$program" ]; then
    runpath=$(readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)' || true)
    [ -z "$runpath" ] || fail "the installed program has a library search path: $runpath"
fi

# --- The package's dependencies --------------------------------------------------
# As CPack will write them into the package (the libraries' own come on top).
cpack_value() { sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$build/CPackConfig.cmake"; }
depends=$(cpack_value CPACK_DEBIAN_PACKAGE_DEPENDS)
recommends=$(cpack_value CPACK_DEBIAN_PACKAGE_RECOMMENDS)
names_in() { tr ',|' '\n\n' <<<"$1" | sed 's/(.*//; s/ //g' | sed '/^$/d' | sort -u; }
# German texts of Qt's own dialogs and menus, also with --no-install-recommends.
grep -qx qt6-translations-l10n <<<"$(names_in "$depends")" || fail "qt6-translations-l10n is no Depends: $depends"
# The native Wayland plugin, at least recommended.
grep -qx qt6-wayland <<<"$(names_in "$depends, $recommends")" || fail "qt6-wayland is neither depended on nor recommended"
# Dialogs and menus take fontconfig's sans-serif. With nothing but the fonts the
# package depends on, that must be a proportional font.
font_dirs=()
while read -r package; do
    while read -r file; do font_dirs+=("$(dirname "$file")"); done \
        < <(dpkg -L "$package" 2>/dev/null | grep -E '\.(ttf|otf)$' || true)
done < <(names_in "$depends" | grep '^fonts-')
if [ ${#font_dirs[@]} -eq 0 ]; then
    fail "no font files of the fonts the package depends on are installed here"
else
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        printf '<dir>%s</dir>\n' $(printf '%s\n' "${font_dirs[@]}" | sort -u)
        echo "<cachedir>$root/fontcache</cachedir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>"
    } >"$root/fonts.conf"
    sans=$(FONTCONFIG_FILE=$root/fonts.conf fc-match -f '%{family[0]}:%{spacing}' sans-serif)
    # fontconfig's spacing 100 is monospaced, 90 dual-width, none proportional.
    [ "${sans#*:}" = "" ] || fail "with the package's fonts alone, sans-serif is ${sans%:*}, which is not proportional"
    FONTCONFIG_FILE=$root/fonts.conf fc-list | grep -q 'Liberation Sans Narrow' \
        || fail "the package's fonts lack Liberation Sans Narrow, the windows' font"
fi

[ "$failures" -eq 0 ]
