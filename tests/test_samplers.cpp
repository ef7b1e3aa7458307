// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/samplers/binomial.h"
#include "game/longrun/samplers/hypergeometric.h"
#include "game/longrun/samplers/logfactorial.h"
#include "game/longrun/samplers/multinomial.h"
#include "game/longrun/samplers/multivariatehypergeometric.h"
#include "platform/rtl/random.h"
#include "samplerreference.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

// Each sampler against exact moments and probabilities (samplerreference.h), with fixed seeds.
// Every statistical check is made at α = 0.001 (SamplerAlpha). A univariate row makes three
// (mean and variance as z-scores, χ² over the pmf); a multivariate row three for each kind's
// marginal and one z-score for each pair's covariance (a kind that cannot vary is compared
// exactly instead); a joint test one χ² over every outcome. The rows below make
// 33 (11 binomial) + 54 (18 hypergeometric) + 54 (4 multinomial: 13 varying kinds, 15 pairs)
// + 72 (5 multivariate hypergeometric: 17 kinds, 21 pairs) + 2 (joint) = 215 checks, so a
// correct sampler would fail at least one of them for about one seed in five; the seeds are
// fixed, so the outcome is too.

Q_DECLARE_METATYPE(std::vector<quint64>)
Q_DECLARE_METATYPE(std::vector<qint64>)

namespace {
constexpr qint64 Top31 = 2147483647; // 2^31 - 1, the most plays of one run
constexpr int UnivariateSamples = 100000;
constexpr int MultivariateSamples = 40000;

// For a multivariate sampler's rows: each kind's marginal against its reference, and each
// pair's sample covariance against the exact one, as a z-score whose standard error comes
// from the sample itself (the spread of the products of deviations).
void checkMultivariate(const std::vector<std::vector<qint64>> &samples,
                       const std::function<ReferencePmf(std::size_t)> &marginal,
                       const std::function<long double(std::size_t, std::size_t)> &covariance)
{
    const std::size_t kinds = samples.front().size();
    std::vector<long double> means(kinds);
    for (std::size_t kind = 0; kind < kinds; ++kind) {
        std::vector<qint64> column;
        column.reserve(samples.size());
        for (const auto &counts : samples)
            column.push_back(counts[kind]);
        const ReferencePmf reference = marginal(kind);
        means[kind] = reference.mean;
        checkSampleAgainst(reference, column, qPrintable(QStringLiteral("kind %1").arg(kind)));
        if (QTest::currentTestFailed())
            return;
    }
    const auto count = static_cast<long double>(samples.size());
    for (std::size_t j = 0; j < kinds; ++j) {
        for (std::size_t k = j + 1; k < kinds; ++k) {
            long double sum = 0, squares = 0;
            for (const auto &counts : samples) {
                const long double product = (static_cast<long double>(counts[j]) - means[j])
                    * (static_cast<long double>(counts[k]) - means[k]);
                sum += product;
                squares += product * product;
            }
            const long double sampleCovariance = sum / count;
            const long double spread = squares / count - sampleCovariance * sampleCovariance;
            const long double exact = covariance(j, k);
            if (spread == 0) {
                QCOMPARE(sampleCovariance, exact);
                continue;
            }
            const auto z = static_cast<double>((sampleCovariance - exact) / std::sqrt(spread / count));
            QVERIFY2(std::abs(z) < SamplerZLimit,
                     qPrintable(QStringLiteral("covariance of kinds %1 and %2: z = %3").arg(j).arg(k).arg(z)));
        }
    }
}

// χ² of whole outcomes against their exact probabilities: one check.
void checkJoint(const std::map<std::vector<qint64>, long double> &exact,
                const std::vector<std::vector<qint64>> &samples)
{
    std::map<std::vector<qint64>, double> seen;
    for (const auto &counts : samples) {
        QVERIFY2(exact.count(counts), "an outcome outside the support");
        seen[counts] += 1;
    }
    std::vector<long double> expected;
    std::vector<double> observed;
    for (const auto &[outcome, probability] : exact) {
        expected.push_back(probability * static_cast<long double>(samples.size()));
        observed.push_back(seen.count(outcome) ? seen[outcome] : 0.0);
    }
    std::vector<long double> pooledExpected;
    std::vector<double> pooledObserved;
    poolCells(expected, observed, pooledExpected, pooledObserved);
    const double p = chiSquarePValue(pooledExpected, pooledObserved);
    QVERIFY2(p > SamplerAlpha, qPrintable(QStringLiteral("joint χ² p = %1").arg(p)));
}

// Every way to put `total` items into the kinds, each at most its bound.
void forEachComposition(const std::vector<qint64> &bounds, qint64 total,
                        const std::function<void(const std::vector<qint64> &)> &visit)
{
    std::vector<qint64> counts(bounds.size(), 0);
    std::function<void(std::size_t, qint64)> place = [&](std::size_t kind, qint64 left) {
        if (kind + 1 == bounds.size()) {
            if (left <= bounds[kind]) {
                counts[kind] = left;
                visit(counts);
            }
            return;
        }
        for (qint64 c = 0; c <= std::min(left, bounds[kind]); ++c) {
            counts[kind] = c;
            place(kind + 1, left - c);
        }
    };
    place(0, total);
}

long double logChoose(qint64 n, qint64 k)
{
    return std::lgamma(static_cast<long double>(n + 1)) - std::lgamma(static_cast<long double>(k + 1))
        - std::lgamma(static_cast<long double>(n - k + 1));
}

// ln(a!) - ln(b!) in long double: by summing the logarithms (compensated) where they are
// few, else as a difference of long-double lgamma values (64-bit mantissas: at 2^31 an
// error of about 2e-9 on a result of at least 1e6 there).
long double referenceLogFactorialDifference(qint64 a, qint64 b)
{
    if (a < b)
        return -referenceLogFactorialDifference(b, a);
    if (a - b > 200000)
        return std::lgamma(static_cast<long double>(a) + 1) - std::lgamma(static_cast<long double>(b) + 1);
    long double sum = 0, compensation = 0;
    for (qint64 i = b + 1; i <= a; ++i) {
        const long double term = std::log(static_cast<long double>(i)) - compensation;
        const long double next = sum + term;
        compensation = (next - sum) - term;
        sum = next;
    }
    return sum;
}
} // namespace

class TestSamplers : public QObject {
    Q_OBJECT
private slots:
    void logFactorialDifference_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::newRow("table: 1000 and 999") << qint64(1000) << qint64(999);
        QTest::newRow("table: 1023 and 0") << qint64(1023) << qint64(0);
        QTest::newRow("table and Stirling: 1024 and 1023") << qint64(1024) << qint64(1023);
        QTest::newRow("across the table: 5000 and 10") << qint64(5000) << qint64(10);
        QTest::newRow("Stirling: 1500 and 1024") << qint64(1500) << qint64(1024);
        QTest::newRow("2^31 - 1: one apart") << Top31 << Top31 - 1;
        QTest::newRow("2^31 - 1: 1000 apart") << Top31 << Top31 - 1000;
        QTest::newRow("2^31 - 1: 100000 apart, reversed") << Top31 - 100000 << Top31;
        QTest::newRow("2^31 - 1 and 10^9") << Top31 << qint64(1000000000);
        QTest::newRow("2^31 - 1 and itself") << Top31 << Top31;
        QTest::newRow("2^40: 7 apart") << (qint64(1) << 40) << (qint64(1) << 40) - 7;
    }
    // The error must scale with the result: a difference of two values near 4e10 is off by
    // about 1e-5, where the result may be ln(2^31) = 21.5.
    void logFactorialDifference()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        const long double reference = referenceLogFactorialDifference(a, b);
        const long double error = std::abs(static_cast<long double>(::logFactorialDifference(a, b)) - reference);
        QVERIFY2(
            error <= 1e-14L * std::abs(reference) + 2e-12L,
            qPrintable(
                QStringLiteral("error %1 of %2").arg(static_cast<double>(error)).arg(static_cast<double>(reference))));
    }

    // Where the answer is certain, no randomness may change it.
    void certainOutcomes()
    {
        WyRand rng(1);
        QCOMPARE(sampleBinomial(rng, 0, 0.5), qint64(0));
        QCOMPARE(sampleBinomial(rng, Top31, 0.0), qint64(0));
        QCOMPARE(sampleBinomial(rng, Top31, 1.0), Top31);
        QCOMPARE(sampleHypergeometric(rng, Top31, 0, 1000), qint64(0));
        QCOMPARE(sampleHypergeometric(rng, Top31, 1000, 0), qint64(0));
        QCOMPARE(sampleHypergeometric(rng, Top31, Top31, 1000), qint64(1000));
        QCOMPARE(sampleHypergeometric(rng, Top31, 1000, Top31), qint64(1000));

        const std::vector<quint64> weights{0, 7, 0, 5, 0};
        std::vector<qint64> counts(weights.size(), -1);
        sampleMultinomial(rng, 0, std::span<const quint64>(weights), std::span<qint64>(counts));
        QCOMPARE(counts, std::vector<qint64>(weights.size(), 0));
        const std::vector<quint64> single{0, 0, 9, 0};
        counts.assign(single.size(), -1);
        sampleMultinomial(rng, Top31, std::span<const quint64>(single), std::span<qint64>(counts));
        QCOMPARE(counts, (std::vector<qint64>{0, 0, Top31, 0}));

        const std::vector<qint64> items{0, 3, 0, 4, 5};
        std::vector<qint64> out(items.size(), -1);
        sampleMultivariateHypergeometric(rng, std::span<const qint64>(items), 12, std::span<qint64>(out));
        QCOMPARE(out, items);
        out.assign(items.size(), -1);
        sampleMultivariateHypergeometric(rng, std::span<const qint64>(items), 0, std::span<qint64>(out));
        QCOMPARE(out, std::vector<qint64>(items.size(), 0));
    }

    // A generator's 0 must never reach a division or a logarithm: the uniforms for them lie
    // in (0, 1], and the bits handed to Boost skip 0.
    void zeroBitsNeverGiveZero()
    {
        // Two chosen values, then a real generator.
        struct StartsWithZero {
            quint64 next() { return m_index < 2 ? m_values[m_index++] : m_rest.next(); }
            quint64 m_values[2] = {0, quint64(5) << 11};
            std::size_t m_index = 0;
            WyRand m_rest{3};
        } rng;
        // Exact comparisons: QCOMPARE would take 2^-53 for 0.
        QVERIFY(uniformUnitPositive(rng) == SamplerUnitStep);
        QVERIFY(uniformUnit(rng) == 5 * SamplerUnitStep);
        rng.m_index = 0;
        BinomialBits<StartsWithZero> bits(rng);
        QCOMPARE(bits(), quint64(5));
        rng.m_index = 0;
        const qint64 x = sampleHypergeometric(rng, 1000, 400, 300);
        QVERIFY(x >= 0 && x <= 300);
    }

    void binomial_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<double>("p");
        QTest::newRow("inversion: 10, 0.3") << qint64(10) << 0.3;
        QTest::newRow("BTRD: 1000, 0.02") << qint64(1000) << 0.02;
        QTest::newRow("BTRD above one half: 200, 0.9") << qint64(200) << 0.9;
        QTest::newRow("2^31 - 1, one half") << Top31 << 0.5;
        QTest::newRow("2^31 - 1, 1e-12") << Top31 << 1e-12;
        QTest::newRow("2^31 - 1, 1e-9 (inversion)") << Top31 << 1e-9;
        QTest::newRow("2^31 - 1, 1e-6 (BTRD)") << Top31 << 1e-6;
        QTest::newRow("2^31 - 1, 1 - 1e-12") << Top31 << 1 - 1e-12;
        QTest::newRow("2^31 - 1, 1 - 1e-7") << Top31 << 1 - 1e-7;
        QTest::newRow("2^31 - 1, 0.3") << Top31 << 0.3;
        QTest::newRow("2^40, 1e-4") << (qint64(1) << 40) << 1e-4;
    }
    void binomial()
    {
        QFETCH(qint64, n);
        QFETCH(double, p);
        WyRand rng(splitMix64Finalise(quint64(n) ^ quint64(p * 1e18)));
        std::vector<qint64> sample(UnivariateSamples);
        for (qint64 &x : sample) {
            x = sampleBinomial(rng, n, p);
            QVERIFY(x >= 0 && x <= n);
        }
        checkSampleAgainst(binomialReference(n, p), sample, QTest::currentDataTag());
    }

    void hypergeometric_data()
    {
        QTest::addColumn<qint64>("population");
        QTest::addColumn<qint64>("marked");
        QTest::addColumn<qint64>("draws");
        QTest::newRow("sequential: 10, 3, 4") << qint64(10) << qint64(3) << qint64(4);
        QTest::newRow("sequential at 14: 100, 14, 50") << qint64(100) << qint64(14) << qint64(50);
        QTest::newRow("HRUA at 15: 100, 15, 50") << qint64(100) << qint64(15) << qint64(50);
        QTest::newRow("HRUA, narrow: 100, 30, 40") << qint64(100) << qint64(30) << qint64(40);
        QTest::newRow("HRUA: 1000, 400, 300") << qint64(1000) << qint64(400) << qint64(300);
        QTest::newRow("marked above half: 1000, 700, 300") << qint64(1000) << qint64(700) << qint64(300);
        QTest::newRow("draws above half: 1000, 300, 800") << qint64(1000) << qint64(300) << qint64(800);
        QTest::newRow("both above half: 1000, 900, 950") << qint64(1000) << qint64(900) << qint64(950);
        QTest::newRow("both above half, sequential: 1000, 995, 990") << qint64(1000) << qint64(995) << qint64(990);
        QTest::newRow("2^31 - 1, 3e8, 4e8") << Top31 << qint64(300000000) << qint64(400000000);
        QTest::newRow("2^31 - 1, 1e8, 1e8") << Top31 << qint64(100000000) << qint64(100000000);
        QTest::newRow("2^31 - 1, 1e9, 1.2e9") << Top31 << qint64(1000000000) << qint64(1200000000);
        QTest::newRow("2^31 - 1, 3, 1e9") << Top31 << qint64(3) << qint64(1000000000);
        QTest::newRow("2^31 - 1, all but 3, 5e8") << Top31 << Top31 - 3 << qint64(500000000);
        QTest::newRow("2^31 - 1, 20, 1e9") << Top31 << qint64(20) << qint64(1000000000);
        QTest::newRow("2^31 - 1, 5e5, 2e5") << Top31 << qint64(500000) << qint64(200000);
        QTest::newRow("2^31 - 1, 1e9, 12") << Top31 << qint64(1000000000) << qint64(12);
        QTest::newRow("HRUA, mean 0.47: 2^31 - 1, 1000, 1e6") << Top31 << qint64(1000) << qint64(1000000);
    }
    void hypergeometric()
    {
        QFETCH(qint64, population);
        QFETCH(qint64, marked);
        QFETCH(qint64, draws);
        WyRand rng(splitMix64Finalise(quint64(population) * 31 + quint64(marked) * 7 + quint64(draws)));
        const qint64 low = std::max<qint64>(0, draws - (population - marked));
        const qint64 high = std::min(draws, marked);
        std::vector<qint64> sample(UnivariateSamples);
        for (qint64 &x : sample) {
            x = sampleHypergeometric(rng, population, marked, draws);
            QVERIFY(x >= low && x <= high);
        }
        checkSampleAgainst(hypergeometricReference(population, marked, draws), sample, QTest::currentDataTag());
    }

    void multinomial_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<std::vector<quint64>>("weights");
        QTest::newRow("three kinds, 1000 plays") << qint64(1000) << std::vector<quint64>{1, 2, 3};
        QTest::newRow("kinds of weight 0, 1e6 plays") << qint64(1000000) << std::vector<quint64>{0, 5, 0, 3, 0, 2, 0};
        // As the long run calls it: the 13,983,816 draws split into classes, one of them a
        // single draw, over a whole run.
        QTest::newRow("lottery classes, 2^31 - 1 plays") << Top31 << std::vector<quint64>{1, 4000000, 258, 9983557};
        QTest::newRow("probability 1e-12 beside 0.3, 2^31 - 1 plays")
            << Top31 << std::vector<quint64>{300000000000, 1, 0, 699999999999};
    }
    void multinomial()
    {
        QFETCH(qint64, n);
        QFETCH(std::vector<quint64>, weights);
        WyRand rng(splitMix64Finalise(quint64(n) + weights.size()));
        std::vector<std::vector<qint64>> samples(MultivariateSamples, std::vector<qint64>(weights.size()));
        for (auto &counts : samples) {
            sampleMultinomial(rng, n, std::span<const quint64>(weights), std::span<qint64>(counts));
            QCOMPARE(std::accumulate(counts.begin(), counts.end(), qint64(0)), n);
        }
        const auto total = static_cast<long double>(std::accumulate(weights.begin(), weights.end(), quint64(0)));
        auto share = [&](std::size_t kind) { return static_cast<long double>(weights[kind]) / total; };
        checkMultivariate(
            samples, [&](std::size_t kind) { return binomialReference(n, static_cast<double>(share(kind))); },
            [&](std::size_t j, std::size_t k) { return -static_cast<long double>(n) * share(j) * share(k); });
    }

    void multivariateHypergeometric_data()
    {
        QTest::addColumn<std::vector<qint64>>("counts");
        QTest::addColumn<qint64>("draws");
        QTest::newRow("three kinds, 6 of 12") << std::vector<qint64>{3, 4, 5} << qint64(6);
        QTest::newRow("kinds of count 0, 25 of 60") << std::vector<qint64>{0, 10, 0, 20, 30} << qint64(25);
        QTest::newRow("all but ten of 600") << std::vector<qint64>{100, 200, 300} << qint64(590);
        QTest::newRow("2^31 - 1 items, 1e9 drawn")
            << std::vector<qint64>{3, 400000000, 0, 1000000000, Top31 - 1400000003} << qint64(1000000000);
        QTest::newRow("2^31 - 1 items, half drawn, skewed")
            << std::vector<qint64>{Top31 - 1000021, 1, 20, 1000000} << Top31 / 2;
    }
    void multivariateHypergeometric()
    {
        QFETCH(std::vector<qint64>, counts);
        QFETCH(qint64, draws);
        const qint64 total = std::accumulate(counts.begin(), counts.end(), qint64(0));
        WyRand rng(splitMix64Finalise(quint64(total) + quint64(draws)));
        std::vector<std::vector<qint64>> samples(MultivariateSamples, std::vector<qint64>(counts.size()));
        for (auto &out : samples) {
            sampleMultivariateHypergeometric(rng, std::span<const qint64>(counts), draws, std::span<qint64>(out));
            QCOMPARE(std::accumulate(out.begin(), out.end(), qint64(0)), draws);
        }
        const long double finite = static_cast<long double>(total - draws) / static_cast<long double>(total - 1);
        auto share = [&](std::size_t kind) {
            return static_cast<long double>(counts[kind]) / static_cast<long double>(total);
        };
        checkMultivariate(
            samples, [&](std::size_t kind) { return hypergeometricReference(total, counts[kind], draws); },
            [&](std::size_t j, std::size_t k) {
                return -static_cast<long double>(draws) * share(j) * share(k) * finite;
            });
    }

    // The whole outcome, not only its margins and pairs, for cases small enough to list.
    void multinomialJoint()
    {
        const std::vector<quint64> weights{1, 0, 2, 3, 4};
        const auto total = static_cast<long double>(std::accumulate(weights.begin(), weights.end(), quint64(0)));
        constexpr qint64 n = 6;
        std::map<std::vector<qint64>, long double> exact;
        forEachComposition(std::vector<qint64>(weights.size(), n), n, [&](const std::vector<qint64> &c) {
            long double logP = std::lgamma(static_cast<long double>(n + 1));
            for (std::size_t k = 0; k < c.size(); ++k) {
                if (c[k] > 0 && weights[k] == 0)
                    return;
                logP -= std::lgamma(static_cast<long double>(c[k] + 1));
                if (c[k] > 0)
                    logP += static_cast<long double>(c[k]) * std::log(static_cast<long double>(weights[k]) / total);
            }
            exact[c] = std::exp(logP);
        });
        WyRand rng(606);
        std::vector<std::vector<qint64>> samples(MultivariateSamples, std::vector<qint64>(weights.size()));
        for (auto &counts : samples)
            sampleMultinomial(rng, n, std::span<const quint64>(weights), std::span<qint64>(counts));
        checkJoint(exact, samples);
    }
    void multivariateHypergeometricJoint()
    {
        const std::vector<qint64> counts{3, 0, 4, 5, 2};
        const qint64 total = std::accumulate(counts.begin(), counts.end(), qint64(0));
        constexpr qint64 draws = 7;
        std::map<std::vector<qint64>, long double> exact;
        forEachComposition(counts, draws, [&](const std::vector<qint64> &c) {
            long double logP = -logChoose(total, draws);
            for (std::size_t k = 0; k < c.size(); ++k)
                logP += logChoose(counts[k], c[k]);
            exact[c] = std::exp(logP);
        });
        WyRand rng(707);
        std::vector<std::vector<qint64>> samples(MultivariateSamples, std::vector<qint64>(counts.size()));
        for (auto &out : samples)
            sampleMultivariateHypergeometric(rng, std::span<const qint64>(counts), draws, std::span<qint64>(out));
        checkJoint(exact, samples);
    }
};

QTEST_GUILESS_MAIN(TestSamplers)
#include "test_samplers.moc"
