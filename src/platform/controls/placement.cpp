// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/placement.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

QMargins frameMargins(const QWidget *window)
{
    if (const QWindow *own = window->windowHandle(); own && !own->frameMargins().isNull())
        return own->frameMargins();
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        const QWindow *handle = other->windowHandle();
        if (other != window && other->isVisible() && handle && !handle->frameMargins().isNull())
            return handle->frameMargins();
    }
    return QMargins();
}

} // namespace

QPoint centredTopLeft(QSize frame, const QRect &available)
{
    QRect placed(QPoint(), frame);
    placed.moveCenter(available.center());
    return QPoint(std::max(placed.left(), available.left()), std::max(placed.top(), available.top()));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QSize frame = window->size().grownBy(margins);
    // A top-level window's position is that of its frame.
    window->move(centredTopLeft(frame, screen->availableGeometry()));
}
