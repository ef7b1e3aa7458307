// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun.h"
#include "game/longrunstreams.h"

#include <QtGlobal>

#include <algorithm>
#include <array>

// What the plays of a chunk after its first add up to, played from the chunk's own
// stream without any test of the balance. The first play is left to the thread that
// commits, because its pump may change the tips. highest is the highest running sum of
// prizes minus fees after any play (0, the empty start, included), exactly, as the top
// of the balance's range needs it; lowest bounds the running sum from below and may lie
// a stretch's fees below the true lowest, never above it.
struct ChunkSummary {
    std::array<quint64, NumbersDrawn + 1> fieldsWithHits{};
    qint64 sum = 0;
    qint64 lowest = 0;
    qint64 highest = 0;
};

// How often a summariser says how far it has got, in plays: often enough that a thread
// waiting for it sees quickly whether it still runs, seldom enough to cost nothing.
inline constexpr qint64 PlaysPerProgressReport = 4 * PlaysPerPackedCount;

// Sums up plays plays of rng after skipping one play's draw. Gives up, returning false,
// as soon as abandon(done) says so; it is asked every few dozen plays with the plays
// summed so far.
template<class Abandon>
bool summariseChunk(WyRand rng, qint64 plays, const PreparedTips &tips, ChunkSummary &summary, Abandon &&abandon)
{
    drawLongRunNumbers(rng, [](quint64) {});
    summary = ChunkSummary();
    for (qint64 done = 0; done < plays;) {
        if (abandon(done))
            return false;
        const int block = int(std::min<qint64>(PlaysPerPackedCount, plays - done));
        quint64 packedCounts = 0;
        // Within the stretch the sum falls by at most a fee a play.
        summary.lowest = std::min(summary.lowest, summary.sum - block * MostPlayLoss);
        for (int p = 0; p < block; ++p) {
            const ScoredPlay play = drawScoreAndPay(tips, rng);
            packedCounts += play.packedCounts;
            summary.sum += play.prizes - MostPlayLoss;
            summary.highest = std::max(summary.highest, summary.sum);
        }
        for (int h = 0; h <= NumbersDrawn; ++h)
            summary.fieldsWithHits[h] += quint64(countOf(packedCounts, h));
        done += block;
    }
    return true;
}
