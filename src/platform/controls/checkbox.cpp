// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/checkbox.h"

#include "platform/controls/application.h"
#include "platform/controls/groupbox.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

TCheckBox::TCheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, [this] {
        // A change from code calls the handler itself, once Qt's setChecked has returned.
        if (m_settingFromCode)
            return;
        // During a user's click Qt holds back the repaint until the click is
        // over; a handler that opens a modal box must still show the new state.
        update();
        Application->dispatch(OnClick, this);
    });
}

void TCheckBox::setChecked(bool checked)
{
    if (checked == isChecked())
        return;
    {
        // An exception must not pass through Qt's signal emission, so the
        // handler runs out here, not from toggled.
        const QScopedValueRollback<bool> fromCode(m_settingFromCode, true);
        QCheckBox::setChecked(checked);
    }
    if (OnClick)
        OnClick(this);
}

void TCheckBox::keyPressEvent(QKeyEvent *event)
{
    if (auto *group = qobject_cast<TGroupBox *>(parentWidget()); group && group->moveFocusInGrid(this, event))
        return;
    QCheckBox::keyPressEvent(event);
}
