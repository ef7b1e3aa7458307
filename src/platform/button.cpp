// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "button.h"

#include "application.h"

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Application->dispatch(OnClick, this); });
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}
