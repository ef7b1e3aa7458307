// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/moneytext.h"

#include "game/money.h"
#include "platform/rtl/convert.h"

QString euroText(qint32 amount)
{
    return intToStr(amount) + QStringLiteral(" €");
}

QString overdraftNoticeAmount(qint32 balance)
{
    return euroText(tenthRoundedHalfEven(balance));
}
