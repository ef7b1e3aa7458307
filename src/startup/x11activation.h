// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QWindow;

// Qt asks an X11 window manager to activate a window as a program asking for
// itself, and window managers may refuse that, the more so for a window on
// another desktop. A second start of the game is the player's own doing, so
// the running copy passes it on as such (the way pagers and task bars ask):
// the window manager then shows the window's desktop, raises the window and
// gives it the focus. The time of the player's action is taken from the
// start's X11 startup id ("..._TIME<timestamp>") where it has one.
// Does nothing, and returns false, on any other window system.
bool activateAsTheUserAsked(QWindow *window, const QByteArray &startupId);
