// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/hinttracker.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

void HintTracker::setTarget(QLabel *statusBar)
{
    m_target = statusBar;
}

void HintTracker::reset()
{
    m_target = nullptr;
    m_hint.clear();
    m_movedIn = nullptr;
}

void HintTracker::mouseMoved(QObject *receiver, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget || QApplication::activeModalWidget())
        return;
    // The receiver may be a grabbing widget or a disabled one's parent; ask the
    // window what is really under the pointer. Disabled controls show their hints too.
    m_movedIn = widget->window();
    m_movedTo = widget->mapTo(m_movedIn, static_cast<QMouseEvent *>(event)->position().toPoint());
}

void HintTracker::idle()
{
    if (!m_movedIn)
        return;
    QWidget *window = m_movedIn;
    m_movedIn = nullptr;
    QWidget *under = window->childAt(m_movedTo);
    pointerOver(under ? under : window);
}

void HintTracker::pointerOver(QWidget *control)
{
    const QString hint = hintFor(control);
    if (hint == m_hint)
        return;
    m_hint = hint;
    if (m_target)
        m_target->setText(hint);
}

QString HintTracker::hintFor(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
    }
    return QString();
}
