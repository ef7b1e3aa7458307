// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "game/money.h"

#include <array>

namespace {
const QString BonusCode = QStringLiteral("BonusQ");

struct PatternBox {
    quint8 field, column, row;
};

// Six boxes a field, in the order they are ticked: staircases from the
// corners of the outer fields towards the centre, arrowheads in the middle ones.
constexpr std::array<PatternBox, RequiredTicks> CreditLabelPattern{{
    {1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {1, 2, 3}, {1, 3, 3}, {1, 3, 4}, {2, 4, 4}, {2, 4, 5}, {2, 3, 5},
    {2, 3, 6}, {2, 5, 5}, {2, 5, 6}, {3, 7, 1}, {3, 7, 2}, {3, 6, 2}, {3, 6, 3}, {3, 5, 3}, {3, 5, 4},
    {4, 1, 7}, {4, 1, 6}, {4, 2, 6}, {4, 2, 5}, {4, 3, 5}, {4, 3, 4}, {5, 4, 4}, {5, 4, 3}, {5, 3, 3},
    {5, 3, 2}, {5, 5, 3}, {5, 5, 2}, {6, 7, 7}, {6, 7, 6}, {6, 6, 6}, {6, 6, 5}, {6, 5, 5}, {6, 5, 4},
}};
} // namespace

void TForm1::Edit2Change(TObject *)
{
    if (Edit2->Text() == BonusCode)
        Balance = saturatingAdd(Balance, BonusAmount);
    showBalance();
}

void TForm1::Label1Click(TObject *)
{
    for (const PatternBox &box : CreditLabelPattern)
        CheckNumberBox(box.field, box.column, box.row);
}
