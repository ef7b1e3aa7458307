// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hypergeometric.h"

#include "logfactorial.h"

#include <cmath>

HypergeometricCase HypergeometricCase::reduce(qint64 population, qint64 marked, qint64 draws)
{
    HypergeometricCase reduced{population, marked, draws};
    if (2 * marked > population) {
        reduced.marked = population - marked;
        reduced.countsUnmarked = true;
    }
    if (2 * draws > population) {
        reduced.draws = population - draws;
        reduced.countsUndrawn = true;
    }
    return reduced;
}

qint64 HypergeometricCase::mapBack(qint64 sample) const
{
    // Undo the draws' complement first: it was applied to the (possibly complemented) marked
    // count, so its result is the marked-or-unmarked count among the real draws.
    qint64 result = sample;
    if (countsUndrawn)
        result = marked - result;
    if (countsUnmarked)
        result = (countsUndrawn ? population - draws : draws) - result;
    return result;
}

namespace {
// 2 sqrt(2/e) and 3 - 2 sqrt(3/e): the table mountain's constants.
constexpr double HruaD1 = 1.7155277699214135;
constexpr double HruaD2 = 0.8989161620588988;
} // namespace

HypergeometricHrua::HypergeometricHrua(const HypergeometricCase &reduced) : shape(reduced)
{
    const qint64 n = reduced.population;
    const qint64 m = reduced.marked;
    const qint64 k = reduced.draws;
    const double p = static_cast<double>(m) / static_cast<double>(n);
    const double mean = static_cast<double>(k) * p;
    const double variance = mean * (1.0 - p) * static_cast<double>(n - k) / static_cast<double>(n - 1);
    centre = mean + 0.5;
    halfWidth = HruaD1 * std::sqrt(variance + 0.5) + HruaD2;
    // floor((k + 1)(m + 1) / (n + 2)) in integers: the product reaches 2^80 for n near 2^40.
    mode = static_cast<qint64>(static_cast<UInt128>(k + 1) * static_cast<UInt128>(m + 1) / static_cast<UInt128>(n + 2));
    end = (m < k ? m : k) + 1;
}

double HypergeometricHrua::logRatioToMode(qint64 k) const
{
    // f(k) = 1 / (k! (m - k)! (draws - k)! (n - m - draws + k)!) up to a constant.
    const qint64 m = shape.marked;
    const qint64 draws = shape.draws;
    const qint64 rest = shape.population - m - draws;
    return logFactorialDifference(mode, k) + logFactorialDifference(m - mode, m - k)
        + logFactorialDifference(draws - mode, draws - k) + logFactorialDifference(rest + mode, rest + k);
}
