// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/statusbar.h"

#include "platform/controls/application.h"
#include "platform/controls/hinttracker.h"

#include <QEvent>

namespace {
constexpr int BarHeight = 19;
}

TStatusBar::TStatusBar(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
    setAccessibleName(QStringLiteral("Statusleiste"));
    if (parent) {
        parent->installEventFilter(this);
        alignToBottom();
    }
}

void TStatusBar::setAutoHint(bool autoHint)
{
    m_autoHint = autoHint;
    if (autoHint && Application)
        Application->hints().setTarget(this);
}

bool TStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        alignToBottom();
    return QLabel::eventFilter(watched, event);
}

void TStatusBar::alignToBottom()
{
    const QWidget *owner = parentWidget();
    setGeometry(0, owner->height() - BarHeight, owner->width(), BarHeight);
}
