// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/checkbox.h"

#include "platform/controls/application.h"
#include "platform/controls/groupbox.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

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

int TCheckBox::widthShowingCaption() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // The style clips the caption to the room beside the tick. Its glyphs stand
    // where their advances in the box's font put them, times the factor; where
    // Qt scales it turns hinting off, so the advances are fractions of a pixel,
    // and the room, in whole pixels, must be rounded up to hold them.
    const int needed = int(std::ceil(QFontMetricsF(font()).size(Qt::TextShowMnemonic, option.text).width()));
    return width() + std::max(0, needed - room.width());
}

void TCheckBox::growToShowCaption()
{
    if (const int wide = widthShowingCaption(); wide > width())
        resize(wide, height());
}

bool TCheckBox::event(QEvent *event)
{
    const bool handled = QCheckBox::event(event);
    switch (event->type()) {
    // Polished as it is first shown, with its font and caption in place; a new
    // font may need more room.
    case QEvent::Polish:
    case QEvent::FontChange: growToShowCaption(); break;
    default: break;
    }
    return handled;
}
