// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a window's frame of this size goes in the screen's available area:
// centred, but never with its top-left corner outside the area, so a window
// too large for the screen keeps its title bar and left column visible.
QPoint centredTopLeft(QSize frame, const QRect &available);

// The screen a window opens on: for the main window the one that holds the
// pointer, where the player is; every other window and box follows the main
// window to the screen it is on now.
QScreen *placementScreen(const QWidget *window);

// Centres a top-level window, frame included, on the available area of its
// placement screen.
// Before the window manager has framed the window its frame is not known yet;
// the frame of another visible window of the program stands in for it, and
// once the window's own frame is known, the window is centred again.
void centreOnScreen(QWidget *window);
