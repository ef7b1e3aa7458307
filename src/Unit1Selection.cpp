// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit1Texts.h"
#include "platform/rtl/convert.h"

namespace {
const QString TooManyNumbers = QStringLiteral("Sie können maximal 6 Zahlen pro Spiel auswählen.");
const QString ResultsHeaderAfterRestart = QStringLiteral("Sie haben folgende Ergebnisse erzielt:\r");

// The field digit is the third character of a box's name, "C_<field>_<column>_<row>";
// 0 when the sender is no number box.
int fieldOfNumberBox(const TObject *sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name.size() < 3)
        return 0;
    const QString digit = name.mid(2, 1);
    for (int field = 1; field <= FieldCount; ++field) {
        if (digit == intToStr(field))
            return field;
    }
    return 0;
}
} // namespace

void TForm1::NumberBoxClick(TObject *Sender)
{
    auto *box = qobject_cast<TCheckBox *>(Sender);
    const int field = fieldOfNumberBox(Sender);
    if (!box || field == 0)
        return;
    NumberSet &tips = Tips[field];
    if (box->Checked()) {
        if (tips.countInPlay() >= NumbersPerField) {
            ShowNotice(TooManyNumbers);
            box->setChecked(false);
            return;
        }
        tips.include(box->Tag());
    } else {
        tips.exclude(box->Tag());
    }
}

void TForm1::Button2Click(TObject *)
{
    for (int f = 1; f <= FieldCount; ++f) {
        GameBox = findComponentAs<TGroupBox>(gameFieldName(f));
        GameBox->setEnabled(true);
        for (int c = 1; c <= GridSize; ++c) {
            for (int r = 1; r <= GridSize; ++r) {
                NumberBox = findComponentAs<TCheckBox>(numberBoxName(f, c, r));
                NumberBox->setChecked(false);
            }
        }
    }
    Label2->setCaption(Texts::DrawnNumbersHeader);
    Label3->setCaption(ResultsHeaderAfterRestart);
    Label5->setCaption(QString());
}

void TForm1::CheckNumberBox(quint8 field, quint8 column, quint8 row)
{
    NumberBox = findComponentAs<TCheckBox>(numberBoxName(field, column, row));
    NumberBox->setChecked(true);
}
