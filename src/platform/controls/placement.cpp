// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/placement.h"

#include "platform/controls/application.h"
#include "platform/controls/form.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The window's frame as the window manager has drawn it; none while it is not
// known yet. While the window manager is still framing the window Qt measures
// the frame against a frame window not yet at its size, and reports margins
// far off, even negative ones; a real frame is a border and a title bar.
QMargins ownFrameMargins(const QWidget *window)
{
    constexpr int WidestMargin = 128;
    const QWindow *own = window->windowHandle();
    const QMargins margins = own ? own->frameMargins() : QMargins();
    for (const int margin : {margins.left(), margins.top(), margins.right(), margins.bottom()}) {
        if (margin < 0 || margin > WidestMargin)
            return QMargins();
    }
    return margins;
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

// Where the client area goes when the frame is centred on the screen.
QPoint centredClientTopLeft(const QWidget *window, const QScreen *screen, const QMargins &margins)
{
    if (!screen)
        return window->geometry().topLeft();
    const QPoint frameTopLeft = centredTopLeft(window->size().grownBy(margins), screen->availableGeometry());
    return frameTopLeft + QPoint(margins.left(), margins.top());
}

void place(QWidget *window, const QScreen *screen, const QMargins &margins)
{
    // A move places the frame as far as Qt knows it, which for a window not
    // yet framed is no frame at all, so the move is given the client area's
    // place less that frame.
    const QPoint frameAsQtKnowsIt = window->geometry().topLeft() - window->pos();
    window->move(centredClientTopLeft(window, screen, margins) - frameAsQtKnowsIt);
}

// Centres the window again once its own frame is known: the window manager
// frames a window only after it has been placed, the first window has no
// other to go by, and while mapping the window the window manager may put it
// somewhere of its own choosing. So every exposure, move or resize with a
// known frame centres the window again, until it has been seen shown in its
// place; from then on the window stays where the user or the program moves
// it. Without a window manager no frame is ever known, and the first placing
// stands.
// Meanwhile a window without a layout also keeps the size it was placed with:
// moved to a screen of another scale factor before it is mapped, Qt 6.4 on X11
// now and then takes the window's device pixels on the old screen for its size
// on the new one, and would open the window shrunk by the ratio of the two
// factors. A window with a layout (a box) has its layout to hold its size.
class Recentring : public QObject {
public:
    Recentring(QWidget *window, QScreen *screen)
        : QObject(window), m_window(window), m_screen(screen), m_size(window->size())
    {
        constexpr int LongestSettling = 2000;
        window->installEventFilter(this);
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(LongestSettling, this, [this] { delete this; });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose)
            m_exposed = true;
        if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
            return false;
        if (type == QEvent::Resize && !m_window->layout() && m_window->size() != m_size) {
            m_window->resize(m_size);
            return false;
        }
        const QMargins own = ownFrameMargins(m_window);
        if (own.isNull() || !m_window->isVisible())
            return false;
        if (m_exposed && m_window->geometry().topLeft() == centredClientTopLeft(m_window, m_screen, own)) {
            deleteLater();
            m_window->removeEventFilter(this);
            if (m_window->windowHandle())
                m_window->windowHandle()->removeEventFilter(this);
        } else {
            place(m_window, m_screen, own);
        }
        return false;
    }

private:
    QWidget *m_window;
    // Chosen once, when the window is first placed: a pointer moving on
    // meanwhile does not take the window along.
    QPointer<QScreen> m_screen;
    const QSize m_size;
    bool m_exposed = false;
};

} // namespace

QPoint centredTopLeft(QSize frame, const QRect &available)
{
    QRect placed(QPoint(), frame);
    placed.moveCenter(available.center());
    return QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

QScreen *placementScreen(const QWidget *window)
{
    const TForm *main = Application ? Application->mainForm : nullptr;
    if (main && main != window && main->isVisible() && main->screen())
        return main->screen();
    if (QScreen *pointer = QGuiApplication::screenAt(QCursor::pos()))
        return pointer;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = placementScreen(window);
    place(window, screen, frameMargins(window));
    new Recentring(window, screen);
}
