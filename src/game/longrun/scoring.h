// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/draw.h"
#include "game/money.h"
#include "game/numberset.h"
#include "game/statistics.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

// The tips arranged for counting all six fields' hits at once: for every number, one
// three-bit lane per field that is 1 where the field holds the number. Adding up the
// entries of the six drawn numbers gives each field's hits in its lane (at most 6, so
// no lane overflows). Valid until the tips change.
class PreparedTips {
public:
    static constexpr int LaneBits = 3;

    void prepare(const TipSets &tips)
    {
        m_lanes.fill(0);
        for (int n = LowestNumber; n <= HighestNumber; ++n) {
            for (int g = 1; g <= FieldCount; ++g) {
                if (tips[g].contains(n))
                    m_lanes[std::size_t(n)] |= quint32(1) << (LaneBits * (g - 1));
            }
        }
    }

    quint32 lanes(quint64 number) const { return m_lanes[number]; }
    // For a copy handed from thread to thread lane by lane.
    void setLanes(quint64 number, quint32 lanes) { m_lanes[number] = lanes; }

    // Equal tips score every draw alike, whatever they hold outside 1..49.
    bool operator==(const PreparedTips &) const = default;

private:
    std::array<quint32, HighestNumber + 1> m_lanes{};
};

// What three fields' lanes add up to: how many of them had each number of hits, packed
// one 9-bit lane per number of hits. Two lookups score a play; the prizes follow from
// the counts, so a stretch of plays works them out once.
inline constexpr int FieldsPerLookup = 3;
inline constexpr int LookupBits = PreparedTips::LaneBits * FieldsPerLookup;
inline constexpr int CountLaneBits = 9;
static_assert(FieldsPerLookup * 2 == FieldCount);
static_assert(CountLaneBits * (NumbersDrawn + 1) <= 64);

constexpr std::array<quint64, 1 << LookupBits> makeOutcomeTable()
{
    std::array<quint64, 1 << LookupBits> table{};
    for (int index = 0; index < int(table.size()); ++index) {
        for (int field = 0; field < FieldsPerLookup; ++field) {
            const int hits = (index >> (PreparedTips::LaneBits * field)) & ((1 << PreparedTips::LaneBits) - 1);
            if (hits <= NumbersDrawn) // higher lane sums no draw can make
                table[std::size_t(index)] += quint64(1) << (CountLaneBits * hits);
        }
    }
    return table;
}
inline constexpr std::array<quint64, 1 << LookupBits> OutcomeTable = makeOutcomeTable();

constexpr qint64 countOf(quint64 packedCounts, int hits)
{
    return qint64((packedCounts >> (CountLaneBits * hits)) & ((1 << CountLaneBits) - 1));
}

// The long-run prizes of the fields counted in packedCounts.
constexpr qint64 prizesOf(quint64 packedCounts)
{
    qint64 prizes = 0;
    for (int h = 3; h <= NumbersDrawn; ++h)
        prizes += countOf(packedCounts, h) * longRunPrize(h);
    return prizes;
}
static_assert(longRunPrize(2) == 0, "prizesOf() starts at three hits");

// The long-run prizes of three fields' lanes added up (the index of an OutcomeTable entry).
constexpr std::array<qint32, 1 << LookupBits> makePrizeTable()
{
    std::array<qint32, 1 << LookupBits> table{};
    for (std::size_t index = 0; index < table.size(); ++index)
        table[index] = qint32(prizesOf(OutcomeTable[index]));
    return table;
}
inline constexpr std::array<qint32, 1 << LookupBits> PrizeTable = makePrizeTable();

// Packed counts take six a play in a lane of 9 bits: this many plays fit before they
// are unpacked.
inline constexpr int PlaysPerPackedCount = 64;
static_assert(PlaysPerPackedCount * FieldCount < (1 << CountLaneBits));

// What a stretch of plays adds to the statistics, handed over in one go.
struct PlayTally {
    quint64 plays = 0;
    std::array<quint64, NumbersDrawn + 1> fieldsWithHits{};

    void addPacked(quint64 packedCounts)
    {
        for (int h = 0; h <= NumbersDrawn; ++h)
            fieldsWithHits[std::size_t(h)] += quint64(countOf(packedCounts, h));
    }

    void addTo(GameStatistics &statistics) const
    {
        saturatingAddCount(statistics[GameStatistics::DrawsPlayed], plays);
        for (int h = 0; h <= NumbersDrawn; ++h)
            saturatingAddCount(statistics[GameStatistics::fieldsWithHits(h)], fieldsWithHits[std::size_t(h)]);
    }
};

// The draw and scoring of one play: six numbers and the packed counts of the six
// fields' hits.
template<class Rng>
inline quint64 drawAndScore(const PreparedTips &tips, Rng &rng)
{
    quint32 laneSums = 0;
    drawLongRunNumbers(rng, [&](quint64 number) { laneSums += tips.lanes(number); });
    return OutcomeTable[laneSums & ((1 << LookupBits) - 1)] + OutcomeTable[laneSums >> LookupBits];
}

// The same with the play's prizes, for stretches that need every play's own gain.
struct ScoredPlay {
    quint64 packedCounts;
    qint32 prizes;
};
template<class Rng>
inline ScoredPlay drawScoreAndPay(const PreparedTips &tips, Rng &rng)
{
    quint32 laneSums = 0;
    drawLongRunNumbers(rng, [&](quint64 number) { laneSums += tips.lanes(number); });
    const quint32 low = laneSums & ((1 << LookupBits) - 1);
    const quint32 high = laneSums >> LookupBits;
    return {OutcomeTable[low] + OutcomeTable[high], PrizeTable[low] + PrizeTable[high]};
}

// One play of a long run after its interest: the fee, six distinct numbers, the six
// fields' hits, their prizes and counts, with every limit of the balance respected.
// Returns the new balance.
template<class Rng>
inline qint32 playLongRunDraw(qint32 balance, const PreparedTips &tips, PlayTally &tally, Rng &rng)
{
    ++tally.plays;
    balance = saturatingAdd(balance, -DrawFee);
    const quint64 packedCounts = drawAndScore(tips, rng);
    tally.addPacked(packedCounts);
    // All prizes are gains, so adding their sum saturates as adding each would.
    return saturatingAdd(balance, prizesOf(packedCounts));
}

// The most a play can change the balance by, either way.
inline constexpr qint64 MostPlayLoss = DrawFee;
inline constexpr qint64 MostPlayGain = FieldCount * qint64(LongRunPrizes.back()) - DrawFee;

// Whether plays plays can start from balance without any of them paying interest or
// meeting the credit limit or the top of the balance's range.
constexpr bool isFarFromLimits(qint32 balance, qint64 plays)
{
    return balance >= plays * MostPlayLoss
        && qint64(balance) <= qint64(std::numeric_limits<qint32>::max()) - plays * MostPlayGain;
}

// Whether none of plays plays from balance pays interest or meets the credit limit: the
// balance falls by at most a fee a play, whatever the top of its range does.
constexpr bool paysNoInterest(qint32 balance, qint64 plays)
{
    return balance >= plays * MostPlayLoss;
}

// The balance after plays that pay no interest, from balance, given their sum of prizes
// minus fees and the highest running sum after any of them (0, before the first,
// included). Each play takes its fee and adds its prizes, and only the top of the
// balance's range stops it: the fee alone never takes a balance of 0 or more to the
// bottom, and no balance minus a fee lies above the top, so a play is one saturating
// addition, b' = min(top, b + gain). Unrolled over the plays, with S_j the running sum
// after play j: b_end = S + min(b_0, top - max S_j).
constexpr qint32 balanceAfterPlaysToTheTop(qint32 balance, qint64 sum, qint64 highest)
{
    constexpr qint64 top = std::numeric_limits<qint32>::max();
    return qint32(sum + std::min<qint64>(balance, top - highest));
}

// plays plays (at most PlaysPerPackedCount) that paysNoInterest() allows and that may
// meet the top of the balance's range. Returns the new balance.
template<class Rng>
inline qint32 playToTheTop(int plays, qint32 balance, const PreparedTips &tips, PlayTally &tally, Rng &rng)
{
    Q_ASSERT(plays <= PlaysPerPackedCount);
    quint64 packedCounts = 0;
    qint64 sum = 0;
    qint64 highest = 0;
    for (int p = 0; p < plays; ++p) {
        const ScoredPlay play = drawScoreAndPay(tips, rng);
        packedCounts += play.packedCounts;
        sum += play.prizes - MostPlayLoss;
        highest = std::max(highest, sum);
    }
    tally.plays += quint64(plays);
    tally.addPacked(packedCounts);
    return balanceAfterPlaysToTheTop(balance, sum, highest);
}

// plays plays (at most PlaysPerPackedCount) that need no test of the balance, as
// isFarFromLimits() allows. Returns the sum of their prizes minus their fees.
template<class Rng>
inline qint64 playFarFromLimits(int plays, const PreparedTips &tips, PlayTally &tally, Rng &rng)
{
    Q_ASSERT(plays <= PlaysPerPackedCount);
    quint64 packedCounts = 0;
    for (int p = 0; p < plays; ++p)
        packedCounts += drawAndScore(tips, rng);
    tally.plays += quint64(plays);
    tally.addPacked(packedCounts);
    return prizesOf(packedCounts) - plays * MostPlayLoss;
}
