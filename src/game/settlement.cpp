// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/settlement.h"

#include "game/draw.h"
#include "game/money.h"

SingleDrawSettlement settleSingleDraw(qint32 balance, const GameStatistics &statistics, const TipSets &tips,
                                      const NumberSet &drawn)
{
    SingleDrawSettlement settlement;
    settlement.statistics = statistics;
    if (balance < 0) {
        balance = saturatingAdd(balance, overdraftInterest(balance));
        settlement.interestCharged = true;
        settlement.balanceAfterInterest = balance;
    }
    saturatingIncrement(settlement.statistics[GameStatistics::DrawsPlayed]);
    balance = saturatingAdd(balance, -DrawFee);
    for (int g = 1; g <= FieldCount; ++g) {
        const int hits = hitCount(drawn, tips[g]);
        settlement.fieldHits[std::size_t(g - 1)] = hits;
        balance = saturatingAdd(balance, singleDrawPrize(hits));
        saturatingIncrement(settlement.statistics[GameStatistics::fieldsWithHits(hits)]);
    }
    settlement.balance = balance;
    return settlement;
}
