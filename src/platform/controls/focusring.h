// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFocusFrame>

// A ring just outside the control that has the keyboard focus, in white or
// black, whichever stands out more from the background around the control.
// It lies beside the control, below it in the stacking order, so neither the
// layout nor the look of any control changes; the styles' own focus marks are
// too faint on the windows' deep blue.
class FocusRing : public QFocusFrame {
    Q_OBJECT
public:
    explicit FocusRing(QWidget *parent = nullptr);

    // The ring's colour on a background of this colour.
    static QColor colourOn(const QColor &background);

    // Lets every form's ring follow the focus from now on. A control marked
    // with markWithoutRing never gets one.
    static void followFocus();
    static void markWithoutRing(QWidget *control);

protected:
    void paintEvent(QPaintEvent *event) override;
};
