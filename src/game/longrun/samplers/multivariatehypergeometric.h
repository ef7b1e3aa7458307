// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "hypergeometric.h"

#include <QtGlobal>

#include <algorithm>
#include <numeric>
#include <span>

// How many of each kind land among `draws` items drawn without replacement from a population
// holding counts[k] items of kind k, by sequential univariate hypergeometrics: kind k's share
// of the draws left among the items left. A kind of count 0 gets 0 without a draw; once the
// draws are used up the rest get 0, and once they must take every item left the rest get
// their whole counts, both without a draw.
template<class Rng>
void sampleMultivariateHypergeometric(Rng &rng, std::span<const qint64> counts, qint64 draws, std::span<qint64> out)
{
    Q_ASSERT(out.size() == counts.size() && draws >= 0);
    qint64 itemsLeft = std::accumulate(counts.begin(), counts.end(), qint64(0));
    Q_ASSERT(draws <= itemsLeft);
    qint64 drawsLeft = draws;
    std::size_t kind = 0;
    for (; kind < counts.size() && drawsLeft > 0 && drawsLeft < itemsLeft; ++kind) {
        const qint64 count = counts[kind];
        if (count == 0) {
            out[kind] = 0;
            continue;
        }
        const qint64 taken = sampleHypergeometric(rng, itemsLeft, count, drawsLeft);
        out[kind] = taken;
        drawsLeft -= taken;
        itemsLeft -= count;
    }
    const auto rest = static_cast<std::ptrdiff_t>(kind);
    if (drawsLeft == 0)
        std::fill(out.begin() + rest, out.end(), qint64(0));
    else
        std::copy(counts.begin() + rest, counts.end(), out.begin() + rest);
}
