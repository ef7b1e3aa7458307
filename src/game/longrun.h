// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw.h"
#include "money.h"
#include "numberset.h"
#include "statistics.h"

#include <array>
#include <QtGlobal>

// The tips arranged for counting all six fields' hits at once: for every
// number, one byte per field that is 1 where the field holds the number.
// Adding up the entries of the six drawn numbers gives each field's hits in
// its byte. Valid until the tips change.
class PreparedTips {
public:
    void prepare(const TipSets &tips)
    {
        m_fieldsHolding.fill(0);
        for (int n = LowestNumber; n <= HighestNumber; ++n) {
            for (int g = 1; g <= FieldCount; ++g) {
                if (tips[g].contains(n))
                    m_fieldsHolding[n] |= quint64(1) << (BitsPerField * (g - 1));
            }
        }
    }

    static constexpr int BitsPerField = 8;

    quint64 fieldsHolding(int number) const { return m_fieldsHolding[number]; }

private:
    std::array<quint64, HighestNumber + 1> m_fieldsHolding{};
};

// What a stretch of plays adds to the statistics, handed over in one go.
struct PlayTally {
    quint64 plays = 0;
    std::array<quint64, NumbersDrawn + 1> fieldsWithHits{};

    void addTo(GameStatistics &statistics) const
    {
        saturatingAddCount(statistics[GameStatistics::DrawsPlayed], plays);
        for (int h = 0; h <= NumbersDrawn; ++h)
            saturatingAddCount(statistics[GameStatistics::fieldsWithHits(h)], fieldsWithHits[h]);
    }
};

// One play of a long run after its interest: the fee, six distinct numbers,
// the six fields' hits, their prizes and counts. Returns the new balance.
template<class Rng>
inline qint32 playLongRunDraw(qint32 balance, const PreparedTips &tips, PlayTally &tally, Rng &rng)
{
    ++tally.plays;
    balance = saturatingAdd(balance, -DrawFee);

    quint64 packedHits = 0;
    drawDistinctNumbers(rng, [&](int number) { packedHits += tips.fieldsHolding(number); });

    // All prizes are gains, so adding their sum saturates as adding each would.
    qint64 prizes = 0;
    for (int g = 0; g < FieldCount; ++g) {
        const int hits = int(packedHits >> (PreparedTips::BitsPerField * g)) & 0xFF;
        ++tally.fieldsWithHits[hits];
        prizes += longRunPrize(hits);
    }
    return saturatingAdd(balance, prizes);
}
