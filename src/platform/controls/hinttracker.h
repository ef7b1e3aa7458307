// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

class QEvent;
class QObject;
class QLabel;
class QWidget;

// The application's hint: the hint of the control under the mouse pointer. A
// control without a hint of its own passes on the hint of the nearest
// enclosing control that has one; where none has, the hint is empty. Works
// across all windows.
//
// The label that asked for it (the status bar with AutoHint; the tracker knows
// it only as a label, so that the bar may register itself with the application
// that owns the tracker) takes the hint as its text whenever the hint changes,
// and only then: a text written into the bar (the save's
// confirmation) stays while the pointer moves over controls with the same hint
// as before, for instance from one number box to the next or between the
// hintless controls of the long-run panel.
//
// The hint follows the pointer only at idle, when the application's own loop
// has handled every waiting message: a move seen meanwhile, in a long game's
// message pump or a handler, is only noted, and idle() takes the control
// under the last noted position.
class HintTracker {
public:
    void setTarget(QLabel *statusBar);
    // The application's event filter hands on every mouse move. While a modal
    // box is open the hint stands still, as the program's own loop is not running.
    void mouseMoved(QObject *receiver, QEvent *event);
    // The application's loop has no message waiting: the hint follows the last move.
    void idle();
    // The pointer is now over this control (nullptr: over no control of the program).
    void pointerOver(QWidget *control);
    void reset();

    static QString hintFor(const QWidget *control);

private:
    QPointer<QLabel> m_target;
    QString m_hint;
    // The window of the last move not yet taken, and where in it the pointer was.
    QPointer<QWidget> m_movedIn;
    QPoint m_movedTo;
};
