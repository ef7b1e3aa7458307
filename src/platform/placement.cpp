// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QMargins ownFrameMargins(const QWidget *window)
{
    const QWindow *own = window->windowHandle();
    return own ? own->frameMargins() : QMargins();
}

// The window's own frame where the window manager has told it, else that of
// another visible window of the program, else none.
QMargins frameMargins(const QWidget *window)
{
    if (const QMargins own = ownFrameMargins(window); !own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !ownFrameMargins(other).isNull())
            return ownFrameMargins(other);
    }
    return QMargins();
}

void place(QWidget *window, const QMargins &margins)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint frameTopLeft = centredTopLeft(window->size().grownBy(margins), screen->availableGeometry());
    // Where the client area goes, inside the frame. A move places the frame
    // as far as Qt knows it, which for a window not yet framed is no frame at
    // all, so the move is given the client area's place less that frame.
    const QPoint clientTopLeft = frameTopLeft + QPoint(margins.left(), margins.top());
    const QPoint frameAsQtKnowsIt = window->geometry().topLeft() - window->pos();
    window->move(clientTopLeft - frameAsQtKnowsIt);
}

// Centres the window again once its own frame is known, if that is not the
// frame it was centred for: the window manager frames a window only after it
// has been placed, and the first window has no other to go by. The frame is
// known by the time the window is first exposed; a move or resize may say so
// sooner.
class Recentring : public QObject {
public:
    Recentring(QWidget *window, const QMargins &assumed) : QObject(window), m_window(window), m_assumed(assumed)
    {
        window->installEventFilter(this);
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize)
            recentreOnceFramed();
        return QObject::eventFilter(watched, event);
    }

private:
    void recentreOnceFramed()
    {
        const QMargins own = ownFrameMargins(m_window);
        if (own.isNull())
            return;
        m_window->removeEventFilter(this);
        if (m_window->windowHandle())
            m_window->windowHandle()->removeEventFilter(this);
        if (own != m_assumed)
            place(m_window, own);
        deleteLater();
    }

    QWidget *m_window;
    QMargins m_assumed;
};

} // namespace

QPoint centredTopLeft(QSize frame, const QRect &available)
{
    QRect placed(QPoint(), frame);
    placed.moveCenter(available.center());
    return QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

void centreOnScreen(QWidget *window)
{
    const QMargins margins = frameMargins(window);
    place(window, margins);
    if (ownFrameMargins(window).isNull())
        new Recentring(window, margins);
}
