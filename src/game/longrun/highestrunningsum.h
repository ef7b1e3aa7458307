// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/samplers/multivariatehypergeometric.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

// The highest running sum of a stretch of plays of which only the counts of each gain are
// known. Plays are independent and alike, so given those counts every order of them is
// equally likely; the search draws just as much of that order as it needs.
//
// It bisects lazily: given a piece's counts, the counts of its first half are one
// multivariate hypergeometric sample, and the halves are then independent. Each piece
// knows its running sum at both ends, which are running sums of the stretch, and bounds
// the highest one inside it from above. Only pieces whose bound beats the highest sum
// known (and the floor) are split; short ones are put in a random order and scanned.
// Which piece is drawn next depends on what was drawn before, never on anything drawn
// later, and nothing is drawn twice, so the result has the distribution that the whole
// order, drawn play by play, would give.
class HighestRunningSum {
public:
    static constexpr qint64 ScannedPlays = 32;

    // The highest of the running sums after each play (and 0 before the first), if it
    // lies above floor; otherwise a value no higher than floor. gains[k] is the gain of
    // kind k, counts[k] how many plays have it.
    template<class Rng>
    qint64 find(std::span<const qint64> gains, std::span<const qint64> counts, qint64 floor, Rng &rng)
    {
        m_gains = gains;
        m_kinds = gains.size();
        m_pending.clear();
        m_pool.resize(m_kinds * PoolPieces);
        m_free.clear();
        for (std::size_t p = 0; p < PoolPieces; ++p)
            m_free.push_back(p);

        Piece whole{0, 0, take()};
        std::copy(counts.begin(), counts.end(), countsOf(whole).begin());
        whole.plays = playsIn(whole);
        qint64 highest = std::max<qint64>(0, sumOf(whole));
        m_pending.push_back(whole);

        while (!m_pending.empty()) {
            const Piece piece = m_pending.back();
            m_pending.pop_back();
            if (boundOf(piece) <= std::max(highest, floor)) {
                release(piece);
            } else if (piece.plays <= ScannedPlays) {
                highest = std::max(highest, scan(piece, rng));
                release(piece);
            } else {
                highest = std::max(highest, split(piece, rng));
            }
        }
        return highest;
    }

private:
    // At most two pieces per level of bisection wait at once, and a stretch has fewer
    // than 2^40 plays.
    static constexpr std::size_t PoolPieces = 96;

    struct Piece {
        qint64 start; // the running sum before its first play
        qint64 plays;
        std::size_t slot;
    };

    std::span<qint64> countsOf(const Piece &piece) { return {m_pool.data() + piece.slot * m_kinds, m_kinds}; }
    std::size_t take()
    {
        Q_ASSERT(!m_free.empty());
        const std::size_t slot = m_free.back();
        m_free.pop_back();
        return slot;
    }
    void release(const Piece &piece) { m_free.push_back(piece.slot); }

    qint64 playsIn(const Piece &piece)
    {
        qint64 plays = 0;
        for (const qint64 c : countsOf(piece))
            plays += c;
        return plays;
    }
    qint64 sumOf(const Piece &piece)
    {
        const auto counts = countsOf(piece);
        qint64 sum = 0;
        for (std::size_t k = 0; k < m_kinds; ++k)
            sum += counts[k] * m_gains[k];
        return sum;
    }

    // No running sum inside a piece lies above its start plus all its gains, nor above
    // its end plus all its losses.
    qint64 boundOf(const Piece &piece)
    {
        const auto counts = countsOf(piece);
        qint64 gains = 0;
        qint64 losses = 0;
        for (std::size_t k = 0; k < m_kinds; ++k) {
            if (m_gains[k] > 0)
                gains += counts[k] * m_gains[k];
            else
                losses -= counts[k] * m_gains[k];
        }
        const qint64 end = piece.start + gains - losses;
        return std::min(piece.start + gains, end + losses);
    }

    // Splits piece in two halves to be searched, the later one first: with the balance
    // rising on average, the highest sum lies near the end. Returns the running sum
    // between them.
    template<class Rng>
    qint64 split(const Piece &piece, Rng &rng)
    {
        Piece first{piece.start, piece.plays / 2, take()};
        const auto whole = countsOf(piece);
        const auto firstCounts = countsOf(first);
        sampleMultivariateHypergeometric(rng, std::span<const qint64>(whole), first.plays, firstCounts);
        for (std::size_t k = 0; k < m_kinds; ++k)
            whole[k] -= firstCounts[k];
        const Piece second{piece.start + sumOf(first), piece.plays - first.plays, piece.slot};
        m_pending.push_back(first);
        m_pending.push_back(second);
        return second.start;
    }

    // The piece's plays in a uniformly random order, and the highest running sum among them.
    template<class Rng>
    qint64 scan(const Piece &piece, Rng &rng)
    {
        const auto counts = countsOf(piece);
        qint64 order[ScannedPlays];
        int plays = 0;
        for (std::size_t k = 0; k < m_kinds; ++k) {
            for (qint64 c = 0; c < counts[k]; ++c)
                order[plays++] = m_gains[k];
        }
        for (int i = plays - 1; i > 0; --i)
            std::swap(order[i], order[rng.below(quint32(i + 1))]);
        qint64 sum = piece.start;
        qint64 highest = sum;
        for (int i = 0; i < plays; ++i) {
            sum += order[i];
            highest = std::max(highest, sum);
        }
        return highest;
    }

    std::span<const qint64> m_gains;
    std::size_t m_kinds = 0;
    std::vector<Piece> m_pending;
    std::vector<qint64> m_pool;
    std::vector<std::size_t> m_free;
};
