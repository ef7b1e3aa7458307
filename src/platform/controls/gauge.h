// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

// A progress bar from 0 to 100 that shows its percentage: a black bar on
// white with the percentage in the middle, inverted where the bar covers it.
// Values outside the range are taken as its nearest end.
class TGauge : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int Progress READ Progress WRITE setProgress)
public:
    static constexpr int Minimum = 0;
    static constexpr int Maximum = 100;

    explicit TGauge(QWidget *parent = nullptr);

    int Progress() const { return value(); }
    void setProgress(int progress);

protected:
    // Painted by hand: the style's rounded, shaded bar costs several times as
    // much, and a long run repaints the bar a hundred times.
    void paintEvent(QPaintEvent *event) override;
};
