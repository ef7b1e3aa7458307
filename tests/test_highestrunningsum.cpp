// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The highest running sum of a stretch drawn lazily, against the plays of the same counts put
// in a random order and scanned one by one. With fixed seeds each case compares 20,000 of
// each in a χ² over the values of the highest sum (neighbours pooled until every bin holds 40),
// passed when p >= 0.001: 9 cases, so an exact search on fresh seeds fails one with a
// probability of under 1 %.
#include "sampletests.h"

#include "game/longrun/highestrunningsum.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

struct Kinds {
    std::vector<qint64> gains;
    std::vector<qint64> counts;
};

// The plays in a uniformly random order, scanned: the highest running sum, 0 before any play.
qint64 scanned(const Kinds &kinds, WyRand &rng)
{
    std::vector<qint64> order;
    for (std::size_t k = 0; k < kinds.gains.size(); ++k)
        order.insert(order.end(), std::size_t(kinds.counts[k]), kinds.gains[k]);
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[rng.below(quint32(i))]);
    qint64 sum = 0;
    qint64 highest = 0;
    for (const qint64 gain : order) {
        sum += gain;
        highest = std::max(highest, sum);
    }
    return highest;
}

// χ² over the values both samples take, neighbours pooled until each bin holds 40 of both.
double sameDistribution(const std::vector<qint64> &a, const std::vector<qint64> &b)
{
    std::map<qint64, std::pair<double, double>> counts;
    for (const qint64 v : a)
        ++counts[v].first;
    for (const qint64 v : b)
        ++counts[v].second;
    std::vector<std::pair<double, double>> bins;
    std::pair<double, double> open{0, 0};
    for (const auto &[value, count] : counts) {
        open.first += count.first;
        open.second += count.second;
        if (open.first + open.second >= 40) {
            bins.push_back(open);
            open = {0, 0};
        }
    }
    if (!bins.empty()) {
        bins.back().first += open.first;
        bins.back().second += open.second;
    }
    return SampleTests::twoSampleChiSquare(bins, double(a.size()), double(b.size()));
}

} // namespace

Q_DECLARE_METATYPE(Kinds)

class TestHighestRunningSum : public QObject {
    Q_OBJECT

private slots:
    void searchIsDistributedAsAScan_data()
    {
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<qint64>("floor");
        const qint64 none = std::numeric_limits<qint64>::min() / 2;
        // Losing plays of a fee and prizes as one play of the game has them.
        QTest::newRow("a fee and 90, 100 plays") << Kinds{{-10, 90}, {88, 12}} << none;
        QTest::newRow("a fee and 90, sums falling") << Kinds{{-10, 90}, {95, 5}} << none;
        QTest::newRow("a fee and 90, sums rising") << Kinds{{-10, 90}, {60, 40}} << none;
        QTest::newRow("several prizes, 500 plays") << Kinds{{-10, 90, 190, 990, 9990}, {440, 50, 4, 5, 1}} << none;
        QTest::newRow("a jackpot among 1000 plays") << Kinds{{-10, 90, 99990}, {900, 99, 1}} << none;
        // The highest sum lies a fee above the end only when the fee comes last.
        QTest::newRow("one fee among prizes") << Kinds{{-10, 90}, {1, 50}} << none;
        QTest::newRow("kinds in another order") << Kinds{{90, 990, -10}, {40, 3, 257}} << none;
        // Above a floor only: the caller asks whether the top is met.
        QTest::newRow("above a floor") << Kinds{{-10, 90, 990}, {400, 40, 4}} << qint64(300);
        QTest::newRow("a floor seldom beaten") << Kinds{{-10, 90}, {180, 20}} << qint64(150);
    }
    void searchIsDistributedAsAScan()
    {
        QFETCH(Kinds, kinds);
        QFETCH(qint64, floor);
        constexpr int Trials = 20000;
        WyRand searchRng(11);
        WyRand scanRng(12);
        HighestRunningSum search;
        std::vector<qint64> found;
        std::vector<qint64> scans;
        for (int t = 0; t < Trials; ++t) {
            // Only values above the floor are exact; those at or below it are all alike.
            found.push_back(std::max(floor, search.find(kinds.gains, kinds.counts, floor, searchRng)));
            scans.push_back(std::max(floor, scanned(kinds, scanRng)));
        }
        const double p = sameDistribution(found, scans);
        QVERIFY2(p >= 0.001, qPrintable(QStringLiteral("p = %1").arg(p)));
    }

    // Sums that only rise or only fall leave no doubt.
    void searchOfSumsThatOnlyRiseOrFall()
    {
        HighestRunningSum search;
        WyRand rng(13);
        const std::vector<qint64> gains{90, 990};
        QCOMPARE(search.find(gains, std::vector<qint64>{700, 3}, 0, rng), 700 * 90 + 3 * 990);
        QCOMPARE(search.find(std::vector<qint64>{-10}, std::vector<qint64>{5000}, -100000, rng), 0);
    }
};

QTEST_GUILESS_MAIN(TestHighestRunningSum)
#include "test_highestrunningsum.moc"
