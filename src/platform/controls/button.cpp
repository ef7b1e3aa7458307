// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/button.h"

#include "platform/controls/application.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    // Qt's auto-default makes Return press a button only inside dialogs, so
    // keyPressEvent does that itself.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Application->dispatch(OnClick, this); });
}

void TButton::triggerClick()
{
    if (OnClick)
        OnClick(this);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
