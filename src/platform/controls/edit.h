// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QLineEdit>

// A one-line edit field; OnChange fires after every change of its text, by
// the user or by code.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    TNotifyEvent OnChange;

    QString Text() const { return text(); }
    void setText(const QString &text) { QLineEdit::setText(text); }
};
