// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkbox.h"

#include "application.h"

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, [this] {
        // During a user's click Qt holds back the repaint until the click is
        // over; a handler that opens a modal box must still show the new state.
        update();
        Application->dispatch(OnClick, this);
    });
}
