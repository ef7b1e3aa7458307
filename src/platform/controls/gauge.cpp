// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/gauge.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(QWidget *parent) : QProgressBar(parent)
{
    setRange(Minimum, Maximum);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
    setTextVisible(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::setProgress(int progress)
{
    const int clamped = std::clamp(progress, Minimum, Maximum);
    if (clamped == value())
        return;
    // QProgressBar repaints at once when its text changes, which costs a long
    // run a tenth of its speed; an ordinary update is painted with the next
    // pump, together with everything else.
    setUpdatesEnabled(false);
    setValue(clamped);
    setUpdatesEnabled(true);
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const QRect bar(inside.left(), inside.top(), inside.width() * value() / maximum(), inside.height());
    const QString percentage = QStringLiteral("%1%").arg(value());

    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(inside, Qt::white);
    painter.drawText(inside, Qt::AlignCenter, percentage);
    painter.fillRect(bar, Qt::black);
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(inside, Qt::AlignCenter, percentage);
}
