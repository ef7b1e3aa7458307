// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "uniforms.h"

#include <QtGlobal>

#include <cmath>

// A hypergeometric distribution brought by its symmetries to marked <= population / 2 and
// draws <= population / 2; the sample is then mapped back. The support is 0..min(marked, draws).
struct HypergeometricCase {
    qint64 population = 0;
    qint64 marked = 0;
    qint64 draws = 0;
    bool countsUnmarked = false; // marked was population - marked: the result is draws - X
    bool countsUndrawn = false;  // draws was population - draws: the result is marked - X

    static HypergeometricCase reduce(qint64 population, qint64 marked, qint64 draws);
    qint64 mapBack(qint64 sample) const;
};

// Below this many items on the smaller side, sequential selection: exact in integers, and
// cheaper than the ratio-of-uniforms set-up.
inline constexpr qint64 HypergeometricSmallSide = 15;

// Stadlober's HRUA, ratio of uniforms with a table-mountain hat (E. Stadlober, "The ratio of
// uniforms approach for generating discrete random variates", J. Comput. Appl. Math. 31 (1990)
// 181-189): a uniform pair (X, Y) with X in (0, 1] gives W = centre + halfWidth (Y - 1/2) / X,
// and k = floor(W) is kept where X^2 <= f(k) / f(mode). The hat spans the whole support, with
// no cut at some number of standard deviations, so the result is exact.
struct HypergeometricHrua {
    double centre = 0;    // mean + 1/2
    double halfWidth = 0; // D1 sqrt(variance + 1/2) + D2
    qint64 mode = 0;
    qint64 end = 0; // one past the largest value
    HypergeometricCase shape;

    explicit HypergeometricHrua(const HypergeometricCase &reduced);
    // ln(f(k) / f(mode)) for k in the support, as four log-factorial differences.
    double logRatioToMode(qint64 k) const;
};

// One marked-or-not decision per item of the smaller side, each with exact integer odds:
// of `left` items still unseen, `hits` are of the other side.
template<class Rng>
qint64 sampleHypergeometricSmall(Rng &rng, const HypergeometricCase &reduced)
{
    const bool drawsAreSmaller = reduced.draws <= reduced.marked;
    qint64 steps = drawsAreSmaller ? reduced.draws : reduced.marked;
    qint64 hits = drawsAreSmaller ? reduced.marked : reduced.draws;
    auto left = static_cast<quint64>(reduced.population);
    qint64 found = 0;
    for (; steps > 0 && hits > 0; --steps, --left) {
        if (uniformBelow(rng, left) < static_cast<quint64>(hits)) {
            ++found;
            --hits;
        }
    }
    return found;
}

template<class Rng>
qint64 sampleHypergeometricHrua(Rng &rng, const HypergeometricHrua &hrua)
{
    for (;;) {
        const double x = uniformUnitPositive(rng);
        const double y = uniformUnit(rng);
        const double w = hrua.centre + hrua.halfWidth * (y - 0.5) / x;
        if (w < 0.0 || w >= static_cast<double>(hrua.end))
            continue;
        const auto k = static_cast<qint64>(w);
        const double t = hrua.logRatioToMode(k);
        if (x * (4.0 - x) - 3.0 <= t) // 2 ln x <= x (4 - x) - 3: surely inside
            return k;
        if (x * (x - t) > 1.0) // 2 ln x >= x - 1/x: surely outside
            continue;
        if (2.0 * std::log(x) <= t)
            return k;
    }
}

// Number of marked items among `draws` items drawn without replacement from `population`
// items of which `marked` are marked, exactly over the whole support, O(1) expected for
// large arguments. population < 2^53.
template<class Rng>
qint64 sampleHypergeometric(Rng &rng, qint64 population, qint64 marked, qint64 draws)
{
    Q_ASSERT(population >= 0 && marked >= 0 && draws >= 0 && marked <= population && draws <= population);
    if (marked == 0 || draws == 0)
        return 0;
    if (marked == population)
        return draws;
    if (draws == population)
        return marked;
    const HypergeometricCase reduced = HypergeometricCase::reduce(population, marked, draws);
    const qint64 smaller = reduced.marked < reduced.draws ? reduced.marked : reduced.draws;
    const qint64 sample = smaller < HypergeometricSmallSide
        ? sampleHypergeometricSmall(rng, reduced)
        : sampleHypergeometricHrua(rng, HypergeometricHrua(reduced));
    return reduced.mapBack(sample);
}
