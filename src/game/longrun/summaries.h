// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/scoring.h"
#include "game/longrun/streams.h"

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

// Sums up the plays of a chunk after its first, a stretch at a time, so that a thread
// with other duties can do it between them.
class ChunkSummariser {
public:
    // plays plays of rng after skipping one play's draw.
    ChunkSummariser(WyRand rng, qint64 plays) : m_rng(rng), m_left(plays)
    {
        drawLongRunNumbers(m_rng, [](quint64) {});
    }

    // Sums up the next plays plays, or as many as are left, in whole stretches of
    // PlaysPerPackedCount but the last. True when all are summed up.
    bool advance(qint64 plays, const PreparedTips &tips)
    {
        // On locals, which stay in registers.
        WyRand rng = m_rng;
        ChunkSummary summary = m_summary;
        for (qint64 todo = std::min(plays, m_left); todo > 0;) {
            const int block = int(std::min<qint64>(PlaysPerPackedCount, todo));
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
                summary.fieldsWithHits[std::size_t(h)] += quint64(countOf(packedCounts, h));
            todo -= block;
            m_left -= block;
            m_done += block;
        }
        m_rng = rng;
        m_summary = summary;
        return m_left == 0;
    }

    qint64 done() const { return m_done; }
    const ChunkSummary &summary() const { return m_summary; }

private:
    WyRand m_rng;
    qint64 m_left;
    qint64 m_done = 0;
    ChunkSummary m_summary;
};

// Sums up plays plays of rng after skipping one play's draw. Gives up, returning false,
// as soon as abandon(done) says so; it is asked every few dozen plays with the plays
// summed so far.
template<class Abandon>
bool summariseChunk(WyRand rng, qint64 plays, const PreparedTips &tips, ChunkSummary &summary, Abandon &&abandon)
{
    ChunkSummariser summariser(rng, plays);
    for (;;) {
        if (summariser.done() < plays && abandon(summariser.done()))
            return false;
        if (summariser.advance(PlaysPerPackedCount, tips))
            break;
    }
    summary = summariser.summary();
    return true;
}
