// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QAccessibleEvent;
class QLabel;
class QWidget;

// What screen readers learn of the forms beyond what Qt tells them by itself.
namespace Accessibility {

// Makes the forms' accessibility interfaces leave out the controls hidden
// below. Called once at start-up.
void install();

// A control that must stay unknown to assistive technology: it is no child of
// its form there, and reports itself invisible if asked directly.
void hide(QWidget *control);
bool isHidden(const QWidget *control);

// Gives every control below the window the hint that the status bar shows
// for it as its accessible description, unless it has one already.
void describeByHints(QWidget *window);

// A label that shows notices: screen readers take it for a notification,
// which they read out each time it is announced.
void treatAsNotice(QLabel *label);

// Two labels side by side whose lines pair up, captions on the left and
// values on the right: screen readers get one item a row, named by its
// caption with its value, instead of the two labels. The captions take the
// keyboard focus, Up and Down (Home, End) move it from row to row, and
// screen readers hear of each row it reaches.
void readAsRows(QLabel *captions, QLabel *values);

// A label's text as a screen reader reads it: on one line.
QString spokenText(const QLabel *label);

// Asks screen readers to read out the control's new text now, as a notice:
// it appears anew and alerts. Qt's bridge to AT-SPI passes on only the
// appearance, which screen readers read out for notifications.
void announce(QWidget *control);

// Test seam: while set, sees every event of an announcement, and every focus
// on a row, as it goes out. Qt drops the events unless a screen reader
// listens, and a headless test has none.
using AnnouncementObserver = std::function<void(QAccessibleEvent &)>;
void setAnnouncementObserver(AnnouncementObserver observer);

} // namespace Accessibility
