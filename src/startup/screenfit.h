// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

// The windows have a fixed layout in design pixels, which Qt multiplies by each
// screen's scale factor. At a large factor on a small screen the main window
// would reach past the screen's edges. Qt takes its factors from the
// environment (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) only when the
// application object is built, so a factor that does not fit is lowered there
// and the program starts again: the same layout, drawn at the largest factor
// that fits, with crisp text rather than a scaled-down picture.

// Room kept for the window manager's frame around a window, in design pixels
// that scale with the desktop (as title bars of scaling desktops do): a
// border on each side, a title bar and a bottom border.
inline constexpr QSize FrameAllowance(16, 48);

// The largest factor, in steps of 0.01 and at most requested, at which a window
// with this client area and its frame fits into the available area given in
// device pixels. Never below the factor at which it fits at all, and never
// below 0.01.
double fittingScale(QSize client, QSize availableDevicePixels, double requested);

// A QT_SCREEN_SCALE_FACTORS value that gives the named screen this factor and
// keeps every other entry of factors as it was.
QString withScreenFactor(const QString &factors, const QString &screenName, double factor);

// The screen's own factor from a QT_SCREEN_SCALE_FACTORS value (name=factor
// entries), or 0 when it names no factor for the screen.
double screenFactorIn(const QString &factors, const QString &screenName);

// Needs the application object. Where the largest window would not fit on
// some screen at its factor, and would at a lower one no lower than 1, sets the environment so that a new start fits,
// and returns true: the caller then ends the application object and starts the program again. Returns false where
// everything fits, or once it has been restarted.
bool lowerScaleToFitScreens(QSize largestClient);
