// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/focusring.h"

#include "platform/controls/form.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

const char WithoutRingProperty[] = "kugraWithoutFocusRing";

constexpr int RingWidth = 2;

FocusRing *ringOf(TForm *form)
{
    if (auto *ring = form->findChild<FocusRing *>())
        return ring;
    return new FocusRing(form);
}

void follow(QWidget *now)
{
    static QPointer<FocusRing> current;
    auto *form = now ? qobject_cast<TForm *>(now->window()) : nullptr;
    FocusRing *ring = form ? ringOf(form) : nullptr;
    if (current && current != ring)
        current->setWidget(nullptr);
    current = ring;
    if (!ring)
        return;
    const bool wanted = now != form && !now->property(WithoutRingProperty).toBool();
    ring->setWidget(wanted ? now : nullptr);
}

} // namespace

FocusRing::FocusRing(QWidget *parent) : QFocusFrame(parent)
{
    setObjectName(QStringLiteral("qt_focus_ring"));
}

QColor FocusRing::colourOn(const QColor &background)
{
    // Relative luminance as the contrast guidelines define it, against the
    // luminance of white (1) and black (0).
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
        + 0.0722 * linear(background.blueF());
    const double contrastWithWhite = 1.05 / (luminance + 0.05);
    const double contrastWithBlack = (luminance + 0.05) / 0.05;
    return contrastWithWhite >= contrastWithBlack ? QColor(Qt::white) : QColor(Qt::black);
}

void FocusRing::followFocus()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) { follow(now); });
}

void FocusRing::markWithoutRing(QWidget *control)
{
    control->setProperty(WithoutRingProperty, true);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    // The ring sits in the control's parent, so the parent's background is what it must stand out from.
    const QWidget *around = parentWidget() ? parentWidget() : this;
    QPainter painter(this);
    QPen pen(colourOn(around->palette().color(around->backgroundRole())), RingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(RingWidth / 2.0, RingWidth / 2.0, -RingWidth / 2.0, -RingWidth / 2.0));
}
