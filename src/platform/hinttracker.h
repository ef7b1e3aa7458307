// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

class QEvent;
class QObject;
class QWidget;
class TStatusBar;

// Shows the hint of the control under the mouse pointer in the status bar
// that asked for it. A control without a hint of its own passes on the hint of
// the nearest enclosing control that has one; where none has, the text is empty.
// The text changes only when the pointer has moved onto another control, so a
// message written into the bar stays until then. Works across all windows.
class HintTracker {
public:
    void setTarget(TStatusBar *statusBar);
    void mouseMoved(QObject *receiver, QEvent *event);
    // The pointer is now over this control (nullptr: over no control of the program).
    void pointerOver(QWidget *control);
    void reset();

    static QString hintFor(const QWidget *control);

private:
    QPointer<TStatusBar> m_target;
    QPointer<QWidget> m_lastControl;
    bool m_overAnything = false;
};
