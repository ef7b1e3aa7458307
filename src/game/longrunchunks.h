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
// commits, because its pump may change the tips. lowest and highest bound the running
// sum of prizes minus fees from below and above (the empty start, 0, included); they
// may lie a stretch's fees beyond the true extremes, never inside them.
struct ChunkSummary {
    std::array<quint64, NumbersDrawn + 1> fieldsWithHits{};
    qint64 sum = 0;
    qint64 lowest = 0;
    qint64 highest = 0;
};

// Sums up plays plays of rng after skipping one play's draw. Gives up, returning false,
// as soon as abandon() says so; it is asked every few dozen plays.
template<class Abandon>
bool summariseChunk(WyRand rng, qint64 plays, const PreparedTips &tips, ChunkSummary &summary, Abandon &&abandon)
{
    drawLongRunNumbers(rng, [](quint64) {});
    summary = ChunkSummary();
    for (qint64 done = 0; done < plays;) {
        if (abandon())
            return false;
        const int block = int(std::min<qint64>(PlaysPerPackedCount, plays - done));
        quint64 packedCounts = 0;
        for (int p = 0; p < block; ++p)
            packedCounts += drawAndScore(tips, rng);
        // Within the stretch the sum falls by at most a fee a play, and rises only by prizes.
        const qint64 fees = block * MostPlayLoss;
        summary.lowest = std::min(summary.lowest, summary.sum - fees);
        summary.sum += prizesOf(packedCounts) - fees;
        summary.highest = std::max(summary.highest, summary.sum + fees);
        for (int h = 0; h <= NumbersDrawn; ++h)
            summary.fieldsWithHits[static_cast<std::size_t>(h)] += quint64(countOf(packedCounts, h));
        done += block;
    }
    return true;
}
