// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gauge.h"

#include <algorithm>

TGauge::TGauge(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
    setTextVisible(true);
}

void TGauge::setProgress(int progress)
{
    const int clamped = std::clamp(progress, 0, 100);
    // setValue repaints at once; skip it when nothing would change.
    if (clamped != value())
        setValue(clamped);
}
