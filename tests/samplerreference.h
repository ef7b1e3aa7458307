// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Exact reference distributions for the samplers' tests, and the checks of a sample against
// them. A reference is built without the samplers' code: from the ratio of neighbouring
// probabilities, p(k + 1) / p(k), walked outward from the mode in long double and normalised
// at the end. The walk stops where a probability falls below 1e-25 of the mode's (no sample
// of ours can reach that far); the values are kept in blocks of `width` neighbours, so that a
// distribution a million values wide stays a few hundred numbers.

#include "sampletests.h"

#include <QTest>
#include <QtGlobal>

#include <cmath>
#include <map>
#include <vector>

// Every statistical check of the samplers' tests is made at this level.
inline constexpr double SamplerAlpha = 0.001;
// |z| beyond this has probability SamplerAlpha for a standard normal z.
inline constexpr double SamplerZLimit = 3.2905267314919;

class ReferencePmf {
public:
    template<class Ratio>
    ReferencePmf(qint64 low, qint64 high, qint64 mode, qint64 width, Ratio ratioUp) : m_mode(mode), m_width(width)
    {
        constexpr long double negligible = 1e-25L;
        long double sums[5] = {};
        auto add = [&](qint64 k, long double p) {
            m_blocks[blockOf(k)] += p;
            const auto d = static_cast<long double>(k - mode);
            long double power = p;
            for (long double &sum : sums) {
                sum += power;
                power *= d;
            }
        };
        add(mode, 1);
        long double p = 1;
        for (qint64 k = mode; k < high && p > negligible; ++k) {
            p *= ratioUp(k);
            add(k + 1, p);
        }
        p = 1;
        for (qint64 k = mode; k > low && p > negligible; --k) {
            p /= ratioUp(k - 1);
            add(k - 1, p);
        }
        const long double total = sums[0];
        for (auto &block : m_blocks)
            block.second /= total;
        // Central moments from the moments about the mode.
        const long double m1 = sums[1] / total, m2 = sums[2] / total, m3 = sums[3] / total, m4 = sums[4] / total;
        mean = static_cast<long double>(mode) + m1;
        variance = m2 - m1 * m1;
        fourth = m4 - 4 * m3 * m1 + 6 * m2 * m1 * m1 - 3 * m1 * m1 * m1 * m1;
    }

    qint64 blockOf(qint64 k) const
    {
        const qint64 d = k - m_mode;
        return d >= 0 ? d / m_width : -((-d + m_width - 1) / m_width);
    }
    const std::map<qint64, long double> &blocks() const { return m_blocks; }

    long double mean = 0;
    long double variance = 0;
    long double fourth = 0; // fourth central moment, for the spread of a sample variance

private:
    qint64 m_mode;
    qint64 m_width;
    std::map<qint64, long double> m_blocks;
};

// A block width that keeps some 16 blocks to a standard deviation.
inline qint64 referenceWidth(long double variance)
{
    const auto width = static_cast<qint64>(std::sqrt(variance) / 16);
    return width > 1 ? width : 1;
}

inline ReferencePmf binomialReference(qint64 n, double p)
{
    const long double pl = p, q = 1 - pl;
    auto mode = static_cast<qint64>((static_cast<long double>(n) + 1) * pl);
    if (mode > n)
        mode = n;
    return ReferencePmf(0, n, mode, referenceWidth(static_cast<long double>(n) * pl * q), [=](qint64 k) {
        return static_cast<long double>(n - k) / static_cast<long double>(k + 1) * (pl / q);
    });
}

inline ReferencePmf hypergeometricReference(qint64 population, qint64 marked, qint64 draws)
{
    const qint64 low = std::max<qint64>(0, draws - (population - marked));
    const qint64 high = std::min(draws, marked);
    __extension__ typedef unsigned __int128 Wide;
    auto mode = static_cast<qint64>(static_cast<Wide>(draws + 1) * static_cast<Wide>(marked + 1)
                                    / static_cast<Wide>(population + 2));
    mode = std::clamp(mode, low, high);
    const long double share = static_cast<long double>(marked) / static_cast<long double>(population);
    const long double variance = static_cast<long double>(draws) * share * (1 - share)
        * static_cast<long double>(population - draws) / static_cast<long double>(population - 1);
    return ReferencePmf(low, high, mode, referenceWidth(variance), [=](qint64 k) {
        return static_cast<long double>(marked - k) * static_cast<long double>(draws - k)
            / (static_cast<long double>(k + 1) * static_cast<long double>(population - marked - draws + k + 1));
    });
}

// χ² goodness of fit of observed counts to expected ones, cell by cell. Returns the p-value.
inline double chiSquarePValue(const std::vector<long double> &expected, const std::vector<double> &observed)
{
    double chi = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double e = static_cast<double>(expected[i]);
        chi += (observed[i] - e) * (observed[i] - e) / e;
    }
    return SampleTests::chiSquareSurvival(chi, int(expected.size()) - 1);
}

// Pools consecutive cells of (expected, observed) until each expects at least 5.
inline void poolCells(const std::vector<long double> &expected, const std::vector<double> &observed,
                      std::vector<long double> &pooledExpected, std::vector<double> &pooledObserved)
{
    long double e = 0;
    double o = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        e += expected[i];
        o += observed[i];
        if (e >= 5) {
            pooledExpected.push_back(e);
            pooledObserved.push_back(o);
            e = 0;
            o = 0;
        }
    }
    if (!pooledExpected.empty()) {
        pooledExpected.back() += e;
        pooledObserved.back() += o;
    }
}

// The sample's mean and variance as z-scores against the reference's, and its χ² p-value:
// three checks, each at SamplerAlpha. `what` names the distribution in a failure.
inline void checkSampleAgainst(const ReferencePmf &reference, const std::vector<qint64> &sample, const char *what)
{
    const auto count = static_cast<long double>(sample.size());
    long double sum = 0, squares = 0;
    std::map<qint64, double> observedBlocks;
    for (const qint64 x : sample) {
        const auto d = static_cast<long double>(x) - reference.mean;
        sum += d;
        squares += d * d;
        observedBlocks[reference.blockOf(x)] += 1;
    }
    const long double meanOffset = sum / count;
    const long double variance = (squares - sum * meanOffset) / (count - 1);
    if (reference.variance > 0) {
        const auto zMean = static_cast<double>(meanOffset / std::sqrt(reference.variance / count));
        // The exact variance of a sample variance; its leading term, μ4 - σ^4, vanishes for
        // a fair coin.
        const long double square = reference.variance * reference.variance;
        const long double spread = reference.fourth / count - square * (count - 3) / (count * (count - 1));
        const auto zVariance = static_cast<double>((variance - reference.variance) / std::sqrt(spread));
        QVERIFY2(std::abs(zMean) < SamplerZLimit, qPrintable(QStringLiteral("%1: mean z = %2").arg(what).arg(zMean)));
        QVERIFY2(std::abs(zVariance) < SamplerZLimit,
                 qPrintable(QStringLiteral("%1: variance z = %2").arg(what).arg(zVariance)));
    } else {
        QCOMPARE(variance, 0.0L);
    }

    // Cells in the reference's order; the first and last take whatever lies beyond.
    const auto &blocks = reference.blocks();
    std::vector<long double> expected;
    std::vector<double> observed;
    for (const auto &[block, probability] : blocks) {
        expected.push_back(probability * count);
        observed.push_back(observedBlocks.count(block) ? observedBlocks[block] : 0.0);
    }
    for (const auto &[block, hits] : observedBlocks) {
        if (block < blocks.begin()->first)
            observed.front() += hits;
        else if (block > blocks.rbegin()->first)
            observed.back() += hits;
    }
    std::vector<long double> pooledExpected;
    std::vector<double> pooledObserved;
    poolCells(expected, observed, pooledExpected, pooledObserved);
    if (pooledExpected.size() < 2)
        return;
    const double p = chiSquarePValue(pooledExpected, pooledObserved);
    QVERIFY2(p > SamplerAlpha,
             qPrintable(QStringLiteral("%1: χ² p = %2 over %3 cells").arg(what).arg(p).arg(pooledExpected.size())));
}
