#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Reads the running program through the AT-SPI bus, as a screen reader does.
# Used by realwindow.sh; each command prints what it found or fails with a message.
#
#   atspi.py wait                 waits until the program is on the bus
#   atspi.py screen-reader        checks roles, names, states and the statistics rows
#   atspi.py focused              the name of the control with the keyboard focus
#   atspi.py ticked FIELD         the ticked numbers of a game field
#   atspi.py status               the status bar's text
#   atspi.py rows-by-keyboard     in the open statistics window: Tab to the rows, Down,
#                                 Down, Up; checks the rows the focus events name
#   atspi.py draw-heard BOX       presses "Auslosung starten" (Alt+A) and checks what a
#                                 screen reader is told: with BOX "off" one notification
#                                 with the results shown; with "on" the result box, whose
#                                 text reads the drawn numbers and the results (closed
#                                 with Return), and no notification
#   atspi.py hint-after-run WINDOW X Y SAVEFILE
#                                 presses "mal starten" (Alt+M), waits for the run's end
#                                 to write SAVEFILE, moves the pointer onto X,Y of WINDOW
#                                 ("Beenden") and checks that the status bar shows its hint
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP = "kugra"
MAIN = "Kugra: 6 aus 49"
STATISTICS = "Spielstatistik"


def fail(message):
    print("atspi: " + message, file=sys.stderr)
    sys.exit(1)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def window(title):
    app = application()
    if app is None:
        fail("the program is not on the AT-SPI bus")
    for child in app:
        if child is not None and child.name == title:
            return child
    fail('no window "%s" on the bus' % title)


def child_named(parent, name):
    for child in parent:
        if child is not None and child.name == name:
            return child
    fail('no "%s" in "%s"' % (name, parent.name))


def child_with_role(parent, role):
    for child in parent:
        if child is not None and child.getRole() == role:
            return child
    fail('no %s in "%s"' % (pyatspi.Role(role), parent.name))


def states(accessible):
    return set(accessible.getState().getStates())


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def walk(accessible):
    yield accessible
    for child in accessible:
        if child is not None:
            yield from walk(child)


def field(number):
    return child_named(window(MAIN), "Spiel %d" % number)


def wait():
    for _ in range(100):
        if application() is not None:
            return
        time.sleep(0.1)
    fail("the program did not appear on the AT-SPI bus")


def screen_reader():
    main = window(MAIN)
    statistics = window(STATISTICS)
    if main.getRole() != pyatspi.ROLE_FRAME:
        fail("the main window is a %s, not a frame" % main.getRoleName())
    if statistics.getRole() != pyatspi.ROLE_DIALOG:
        fail("the statistics window is a %s, not a dialog" % statistics.getRoleName())

    balance = [c for c in main if c is not None and c.name == "Kontostand" and c.getRole() == pyatspi.ROLE_TEXT]
    if not balance:
        fail("no balance display")
    balance = balance[0]
    if pyatspi.STATE_READ_ONLY not in states(balance) or pyatspi.STATE_EDITABLE in states(balance):
        fail("the balance display is not read-only: %s" % sorted(str(s) for s in states(balance)))
    if not text_of(balance).endswith(" €"):
        fail("the balance display reads %r" % text_of(balance))

    bar = child_with_role(main, pyatspi.ROLE_STATUS_BAR)
    if bar.name != "Statusleiste":
        fail("the status bar is named %r" % bar.name)

    rows = child_with_role(statistics, pyatspi.ROLE_LIST)
    names = [row.name for row in rows]
    captions = ["Konto:", "Versuche (in Feldern):", "0 Richtige:", "1 Richtiger:"] + \
        ["%d Richtige:" % h for h in range(2, 7)]
    # Flat review and the focus read the names: each the caption with its value.
    if len(names) != len(captions) or any(not name.startswith(caption + " ") or not name[len(caption) + 1:]
                                          for name, caption in zip(names, captions)):
        fail("the statistics rows are %r" % names)
    if not names[0].endswith(" €"):
        fail("the balance row reads %r" % names[0])
    # Orca reads a description after the name where the focus comes: the value twice.
    if any(row.description for row in rows):
        fail("the statistics rows have descriptions: %r" % [row.description for row in rows])
    if any(pyatspi.STATE_FOCUSABLE not in states(row) for row in rows):
        fail("a statistics row cannot take the focus")

    for top in (main, statistics):
        for accessible in walk(top):
            if "\n" in accessible.name or "\r" in accessible.name:
                fail("a name with a line break: %r" % accessible.name)
    print("; ".join(names))


def focused():
    for accessible in walk(window(MAIN)):
        if pyatspi.STATE_FOCUSED in states(accessible):
            print(accessible.name)
            return
    print("")


def ticked(number):
    numbers = [box.name.split("Zahl ")[1] for box in field(number) if pyatspi.STATE_CHECKED in states(box)]
    print(" ".join(sorted(numbers, key=int)))


def status():
    print(text_of(child_with_role(window(MAIN), pyatspi.ROLE_STATUS_BAR)))


def events_during(kinds, keys, seconds=2.0):
    """The events of these kinds while xdotool presses the keys, one every 0.3 s."""
    seen = []

    def heard(event):
        try:
            seen.append((event.type, event.detail1, event.source.getRole(), event.source.name))
        except Exception:  # an object gone meanwhile
            pass

    def press(remaining):
        if remaining:
            seen.append(("key", remaining[0], None, None))
            subprocess.run(["xdotool", "key", remaining[0]], check=True)
            GLib.timeout_add(300, press, remaining[1:])
        return False

    for kind in kinds:
        pyatspi.Registry.registerEventListener(heard, kind)
    GLib.timeout_add(200, press, list(keys))
    GLib.timeout_add(int(seconds * 1000) + 300 * len(keys), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(heard, kind)
    return seen


def rows_by_keyboard():
    keys = ["Tab", "Down", "Down", "Up"]
    seen = events_during(["object:state-changed:focused"], keys)
    # What a screen reader reads after each key: the last object to take the focus.
    last = []
    for kind, detail, role, name in seen:
        if kind == "key":
            last.append(None)
        elif last and detail == 1:
            last[-1] = (role, name)
    captions = ["Konto:", "Versuche (in Feldern):", "0 Richtige:", "Versuche (in Feldern):"]
    if len(last) != len(keys) or any(not focus or focus[0] != pyatspi.ROLE_LIST_ITEM
                                     or not focus[1].startswith(caption + " ")
                                     for focus, caption in zip(last, captions)):
        fail("after %r the focus was last on %r (all events: %r)" % (keys, last, seen))
    rows = [name for _, name in last]
    if not rows[0].endswith(" €"):
        fail("the balance row reads %r" % rows[0])
    print("; ".join(rows))


def draw_heard(box):
    keys = ["alt+a"]
    seen = events_during(["object:state-changed:showing"], keys, 1.5)
    notices = [name for _, detail, role, name in seen
               if detail == 1 and role == pyatspi.ROLE_NOTIFICATION and name.startswith("Sie haben folgende")]
    if box == "off":
        if len(notices) != 1 or "Spiel 6: " not in notices[0]:
            fail("after a draw the screen reader was told %r (all events: %r)" % (notices, seen))
        print(notices[0])
        return
    if notices:
        fail("with the result box the results were announced besides: %r" % notices)
    texts = []
    for top in application():
        if top is not None and top.name == MAIN and top.getRole() != pyatspi.ROLE_FRAME:
            texts += [a.name for a in walk(top) if a.getRole() == pyatspi.ROLE_LABEL and a.name]
    spoken = [text for text in texts if text.startswith("Gezogene Zahlen: ") and "Spiel 6: " in text]
    if not spoken:
        fail("the result box reads %r" % texts)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    print(spoken[0])


def hint_after_run(window_id, x, y, save_file):
    import os

    bar = child_with_role(window(MAIN), pyatspi.ROLE_STATUS_BAR)

    def saved():
        status = os.stat(save_file)
        return (status.st_mtime_ns, status.st_size)

    before = saved()
    # Pressed through the window system, as a player does; the run saves when it ends.
    subprocess.run(["xdotool", "key", "alt+m"], check=True)
    for _ in range(200):
        if saved() != before:
            break
        time.sleep(0.05)
    else:
        fail("the run did not end within ten seconds")
    # Back at idle, the hint follows the pointer.
    subprocess.run(["xdotool", "mousemove", "--window", window_id, x, y], check=True)
    for _ in range(100):
        if text_of(bar) == "Beendet dieses Programm":
            break
        time.sleep(0.05)
    else:
        fail("after the run the status bar shows %r, not the hint of \"Beenden\"" % text_of(bar))
    lines = open(save_file, "rb").read().split(b"\r\n")
    print("%s draws played; after it: %r" % (lines[1].decode(), text_of(bar)))


def main(arguments):
    command = arguments[0] if arguments else ""
    if command == "wait":
        wait()
    elif command == "screen-reader":
        screen_reader()
    elif command == "focused":
        focused()
    elif command == "ticked":
        ticked(int(arguments[1]))
    elif command == "status":
        status()
    elif command == "rows-by-keyboard":
        rows_by_keyboard()
    elif command == "draw-heard":
        draw_heard(arguments[1])
    elif command == "hint-after-run":
        hint_after_run(*arguments[1:5])
    else:
        fail("unknown command %r" % command)


main(sys.argv[1:])
