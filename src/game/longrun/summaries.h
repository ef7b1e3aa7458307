// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/scoring.h"
#include "game/longrun/streams.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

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
//
// In two passes, so that nearly every play costs what a play far from the limits costs.
// The first goes through the chunk in stretches of up to PlaysPerPackedCount plays, adds
// up their packed counts and works out each stretch's prizes once. The sums at the
// stretches' ends are exact running sums, so their highest (with the 0 of the empty start)
// is a lower bound of the highest running sum. Inside a stretch the running sum lies at
// most at its start plus all its prizes minus one fee (every play has paid its fee by
// its end). The second pass plays again, one play at a time, only the stretches whose
// bound lies above the highest sum known: with the gain of a long run that is usually
// the last few of the chunk.
class ChunkSummariser {
public:
    // plays plays of rng after skipping one play's draw.
    ChunkSummariser(WyRand rng, qint64 plays) { restart(rng, plays); }
    // No chunk yet: restart() gives it one.
    ChunkSummariser() = default;

    // The same for another chunk, keeping the memory of the first pass.
    void restart(WyRand rng, qint64 plays)
    {
        m_rng = rng;
        drawLongRunNumbers(m_rng, [](quint64) {});
        m_left = plays;
        m_done = 0;
        m_summary = ChunkSummary{};
        m_stretches.clear();
    }

    // Does the work of about plays plays: sums up the next plays plays, or as many as are
    // left, in whole stretches of PlaysPerPackedCount but the last, and then plays again
    // the stretches that may hold the highest running sum. True when the summary is
    // complete.
    bool advance(qint64 plays, const PreparedTips &tips)
    {
        const qint64 summed = std::min(plays, m_left);
        sumUp(summed, tips);
        if (m_left == 0)
            findHighest(plays - summed, tips);
        return m_left == 0 && m_stretches.empty();
    }

    // The plays summed up in the first pass.
    qint64 done() const { return m_done; }
    // Complete once advance() has said so.
    const ChunkSummary &summary() const { return m_summary; }

private:
    // Where a stretch that may hold the highest running sum starts, to play it again.
    struct Stretch {
        WyRand rng;
        qint64 startSum;
        qint64 highestBound;
        int plays;
    };

    // Out of line: inlined, the loop shares its registers with the stretch's bookkeeping
    // and spends a few more instructions a play.
    [[gnu::noinline]] static quint64 packedCountsOf(int block, const PreparedTips &tips, WyRand &rng)
    {
        WyRand local = rng;
        quint64 packedCounts = 0;
        for (int p = 0; p < block; ++p)
            packedCounts += drawAndScore(tips, local);
        rng = local;
        return packedCounts;
    }

    void sumUp(qint64 plays, const PreparedTips &tips)
    {
        WyRand rng = m_rng;
        ChunkSummary summary = m_summary;
        for (qint64 todo = plays; todo > 0;) {
            const int block = int(std::min<qint64>(PlaysPerPackedCount, todo));
            const WyRand blockStart = rng;
            const qint64 startSum = summary.sum;
            const quint64 packedCounts = packedCountsOf(block, tips, rng);
            const qint64 prizes = prizesOf(packedCounts);
            // Within the stretch the sum falls by at most a fee a play.
            summary.lowest = std::min(summary.lowest, startSum - block * MostPlayLoss);
            summary.sum += prizes - block * MostPlayLoss;
            summary.highest = std::max(summary.highest, summary.sum);
            const qint64 highestBound = startSum + prizes - MostPlayLoss;
            if (highestBound > summary.highest)
                m_stretches.push_back({blockStart, startSum, highestBound, block});
            for (int h = 0; h <= NumbersDrawn; ++h)
                summary.fieldsWithHits[std::size_t(h)] += quint64(countOf(packedCounts, h));
            todo -= block;
        }
        m_left -= plays;
        m_done += plays;
        m_rng = rng;
        m_summary = summary;
    }

    // Plays again the stretches whose bound lies above the highest sum known, from the
    // last, where a rising sum peaks, and drops the others. Stops before a stretch once
    // budget plays are played, but plays one at least, so that every call gets on.
    void findHighest(qint64 budget, const PreparedTips &tips)
    {
        qint64 highest = m_summary.highest;
        bool playedOne = false;
        while (!m_stretches.empty()) {
            const Stretch stretch = m_stretches.back();
            if (stretch.highestBound > highest) {
                if (playedOne && budget <= 0)
                    break;
                WyRand rng = stretch.rng;
                qint64 sum = stretch.startSum;
                for (int p = 0; p < stretch.plays; ++p) {
                    sum += drawScoreAndPay(tips, rng).prizes - MostPlayLoss;
                    highest = std::max(highest, sum);
                }
                budget -= stretch.plays;
                playedOne = true;
            }
            m_stretches.pop_back();
        }
        m_summary.highest = highest;
    }

    WyRand m_rng;
    qint64 m_left = 0;
    qint64 m_done = 0;
    ChunkSummary m_summary;
    std::vector<Stretch> m_stretches;
};

// Sums up plays plays of rng after skipping one play's draw, with summariser (whose memory
// it reuses). Gives up, returning false, as soon as abandon(done) says so; it is asked
// every few dozen plays with the plays summed so far.
template<class Abandon>
bool summariseChunk(ChunkSummariser &summariser, WyRand rng, qint64 plays, const PreparedTips &tips,
                    ChunkSummary &summary, Abandon &&abandon)
{
    summariser.restart(rng, plays);
    for (;;) {
        if (summariser.done() < plays && abandon(summariser.done()))
            return false;
        if (summariser.advance(PlaysPerPackedCount, tips))
            break;
    }
    summary = summariser.summary();
    return true;
}

// The same with a summariser of its own.
template<class Abandon>
bool summariseChunk(WyRand rng, qint64 plays, const PreparedTips &tips, ChunkSummary &summary, Abandon &&abandon)
{
    ChunkSummariser summariser;
    return summariseChunk(summariser, rng, plays, tips, summary, std::forward<Abandon>(abandon));
}
