#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Prints each client message sent to the root window of $DISPLAY, one a line:
# its type's name, the window it names, and its first three data words.
# "ready" comes first, once it listens. Ends when the X server goes.
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XGetAtomName.restype = ctypes.c_void_p
x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFree.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 1 << 19

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("rootmessages: cannot open the display")
x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY)
# Selected for sure before "ready".
x11.XSync(display, 0)
print("ready", flush=True)
event = Event()
while True:
    x11.XNextEvent(display, ctypes.byref(event))
    if event.type != CLIENT_MESSAGE or event.client.format != 32:
        continue
    name = x11.XGetAtomName(display, event.client.message_type)
    text = ctypes.string_at(name).decode() if name else "?"
    if name:
        x11.XFree(name)
    data = [event.client.data[i] & 0xFFFFFFFF for i in range(3)]
    print(text, event.client.window, *data, flush=True)
