// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/statisticstext.h"

#include "game/moneytext.h"
#include "game/percentage.h"
#include "platform/rtl/convert.h"

QString statisticsText(qint32 balance, const GameStatistics &statistics)
{
    const QString entryEnd = QStringLiteral("\r\r");
    const UInt128 fieldsPlayed = statistics.fieldsPlayed();
    // Without a draw there are no fields to take a share of.
    const bool withShares = statistics[GameStatistics::DrawsPlayed] != 0;

    QString text = euroText(balance) + entryEnd;
    text += uint128ToStr(fieldsPlayed) + entryEnd;
    for (int hits = 0; hits <= NumbersDrawn; ++hits) {
        const quint64 count = statistics[GameStatistics::fieldsWithHits(hits)];
        text += uintToStr(count);
        if (withShares)
            text += QStringLiteral(" (") + percentageText(count, fieldsPlayed) + QStringLiteral(" %)");
        text += entryEnd;
    }
    return text;
}
