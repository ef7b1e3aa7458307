// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

// The look both windows share: a deep blue, and a narrow sans standing in for
// the small bitmap font the layouts were drawn for (wider fonts clip the
// two-digit captions of the 30-pixel number boxes).
namespace WindowLook {

inline const QColor Colour(0, 82, 164);

inline QFont font(int pixelHeight)
{
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(pixelHeight);
    return font;
}

inline void apply(QWidget *window, int fontPixelHeight)
{
    window->setFont(font(fontPixelHeight));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace WindowLook
