// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What one play of a long run adds to the seven hit counters (fields with 0..6 hits), in
// distribution: the mean and covariance over all C(49, 6) = 13,983,816 draws, each of
// them played out. Nothing of the engine is used, so that an engine that draws whole
// stretches of plays from outcome classes of its own is checked against plain counting.

#include "game/numberset.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace HitMoments {

inline constexpr int Classes = NumbersDrawn + 1; // fields with 0, 1, …, 6 hits
inline constexpr qint64 AllDraws = 13983816;

struct Moments {
    std::array<double, Classes> mean{};
    std::array<std::array<double, Classes>, Classes> covariance{};
};

// For every number, one bit in each field's three-bit lane that holds it: the lanes of a
// draw's six numbers add up to each field's hits, lane by lane (at most 6, no carry).
using Lanes = std::array<quint32, HighestNumber + 1>;
inline constexpr int LaneBits = 3;

inline Lanes lanesOf(const TipSets &tips)
{
    Lanes lanes{};
    for (int n = LowestNumber; n <= HighestNumber; ++n) {
        for (int g = 1; g <= FieldCount; ++g) {
            if (tips[g].contains(n))
                lanes[std::size_t(n)] += quint32(1) << (LaneBits * (g - 1));
        }
    }
    return lanes;
}

// How many of all draws give each combination of the six fields' hits, indexed by the
// lanes' sum.
inline std::vector<qint64> drawsByFieldHits(const Lanes &lanes)
{
    std::vector<quint32> draws(std::size_t(1) << (LaneBits * FieldCount), 0);
    constexpr int top = HighestNumber;
    for (int a = 1; a <= top - 5; ++a) {
        const quint32 sa = lanes[std::size_t(a)];
        for (int b = a + 1; b <= top - 4; ++b) {
            const quint32 sb = sa + lanes[std::size_t(b)];
            for (int c = b + 1; c <= top - 3; ++c) {
                const quint32 sc = sb + lanes[std::size_t(c)];
                for (int d = c + 1; d <= top - 2; ++d) {
                    const quint32 sd = sc + lanes[std::size_t(d)];
                    for (int e = d + 1; e <= top - 1; ++e) {
                        const quint32 se = sd + lanes[std::size_t(e)];
                        for (int f = e + 1; f <= top; ++f)
                            ++draws[se + lanes[std::size_t(f)]];
                    }
                }
            }
        }
    }
    return {draws.begin(), draws.end()};
}

// The seven counters' increments of a draw whose lanes sum to fieldHits.
inline std::array<qint64, Classes> countersOf(std::size_t fieldHits)
{
    std::array<qint64, Classes> counters{};
    for (int g = 0; g < FieldCount; ++g)
        ++counters[(fieldHits >> (LaneBits * g)) & ((1u << LaneBits) - 1)];
    return counters;
}

// The moments from exact sums over all draws: Σh and Σhₖhₗ are whole numbers, and so is
// T·Σhₖhₗ − ΣhₖΣhₗ (below 10¹⁶), so only the last division rounds.
inline Moments momentsOf(const std::vector<qint64> &draws)
{
    qint64 total = 0;
    std::array<qint64, Classes> sums{};
    std::array<std::array<qint64, Classes>, Classes> products{};
    for (std::size_t fieldHits = 0; fieldHits < draws.size(); ++fieldHits) {
        const qint64 weight = draws[fieldHits];
        if (weight == 0)
            continue;
        const std::array<qint64, Classes> h = countersOf(fieldHits);
        total += weight;
        for (std::size_t k = 0; k < Classes; ++k) {
            sums[k] += weight * h[k];
            for (std::size_t l = 0; l < Classes; ++l)
                products[k][l] += weight * h[k] * h[l];
        }
    }
    Moments moments;
    const double t = double(total);
    for (std::size_t k = 0; k < Classes; ++k) {
        moments.mean[k] = double(sums[k]) / t;
        for (std::size_t l = 0; l < Classes; ++l)
            moments.covariance[k][l] = double(total * products[k][l] - sums[k] * sums[l]) / (t * t);
    }
    return moments;
}

// The moments for tips, enumerated once per distinct scoring of the draws. (A deque, so
// that adding to it leaves the moments handed out before where they are.)
inline const Moments &momentsFor(const TipSets &tips)
{
    static std::deque<std::pair<Lanes, Moments>> cache;
    const Lanes lanes = lanesOf(tips);
    for (const auto &[known, moments] : cache) {
        if (known == lanes)
            return moments;
    }
    cache.emplace_back(lanes, momentsOf(drawsByFieldHits(lanes)));
    return cache.back().second;
}

} // namespace HitMoments
