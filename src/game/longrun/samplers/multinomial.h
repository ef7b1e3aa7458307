// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "binomial.h"

#include <QtGlobal>

#include <algorithm>
#include <numeric>
#include <span>

// Counts of n plays over kinds with integer weights (probability weights[k] / sum; the sum
// must fit in 64 bits), by conditional binomials: kind k gets Bin(n left, weights[k] / weight
// left). A kind of weight 0 gets 0 without a draw; the last kind with weight left takes the
// rest exactly; once n is used up the remaining kinds get 0 without a draw.
template<class Rng>
void sampleMultinomial(Rng &rng, qint64 n, std::span<const quint64> weights, std::span<qint64> counts)
{
    Q_ASSERT(counts.size() == weights.size() && n >= 0);
    quint64 weightLeft = std::accumulate(weights.begin(), weights.end(), quint64(0));
    Q_ASSERT(weightLeft > 0 || n == 0);
    qint64 left = n;
    std::size_t kind = 0;
    for (; kind < weights.size() && left > 0; ++kind) {
        const quint64 weight = weights[kind];
        if (weight == 0) {
            counts[kind] = 0;
            continue;
        }
        if (weight == weightLeft) {
            counts[kind] = left;
            left = 0;
        } else {
            const qint64 count = sampleBinomial(rng, left,
                                                static_cast<double>(weight) / static_cast<double>(weightLeft));
            counts[kind] = count;
            left -= count;
        }
        weightLeft -= weight;
    }
    std::fill(counts.begin() + static_cast<std::ptrdiff_t>(kind), counts.end(), qint64(0));
}
