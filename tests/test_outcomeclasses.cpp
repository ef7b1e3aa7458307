// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The outcome classes of one play against all 13,983,816 draws, counted one by one.
#include "tipsfixture.h"

#include "game/longrun/outcomeclasses.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <map>

namespace {

// How many draws give each histogram of hits, by going through every draw.
std::map<quint64, quint64> enumerateEveryDraw(const TipSets &tips)
{
    std::map<quint64, quint64> weights;
    int hitsOf[FieldCount + 1][HighestNumber + 1] = {};
    for (int g = 1; g <= FieldCount; ++g) {
        for (int n = LowestNumber; n <= HighestNumber; ++n)
            hitsOf[g][n] = tips[g].contains(n) ? 1 : 0;
    }
    int drawn[NumbersDrawn];
    for (drawn[0] = 1; drawn[0] <= HighestNumber; ++drawn[0])
        for (drawn[1] = drawn[0] + 1; drawn[1] <= HighestNumber; ++drawn[1])
            for (drawn[2] = drawn[1] + 1; drawn[2] <= HighestNumber; ++drawn[2])
                for (drawn[3] = drawn[2] + 1; drawn[3] <= HighestNumber; ++drawn[3])
                    for (drawn[4] = drawn[3] + 1; drawn[4] <= HighestNumber; ++drawn[4])
                        for (drawn[5] = drawn[4] + 1; drawn[5] <= HighestNumber; ++drawn[5]) {
                            quint64 packed = 0;
                            for (int g = 1; g <= FieldCount; ++g) {
                                int hits = 0;
                                for (const int n : drawn)
                                    hits += hitsOf[g][n];
                                packed += quint64(1) << (CountLaneBits * hits);
                            }
                            ++weights[packed];
                        }
    return weights;
}

TipSets randomTips(quint64 seed)
{
    WyRand rng(seed);
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        while (tips[g].countInPlay() < NumbersPerField)
            tips[g].include(int(rng.below(quint32(HighestNumber))) + 1);
    }
    return tips;
}

} // namespace

class TestOutcomeClasses : public QObject {
    Q_OBJECT

private slots:
    void classesWeighEveryDraw_data()
    {
        QTest::addColumn<TipSets>("tips");
        QTest::newRow("all fields alike") << tipsOf({{{1, 2, 3, 4, 5, 6},
                                                      {1, 2, 3, 4, 5, 6},
                                                      {1, 2, 3, 4, 5, 6},
                                                      {1, 2, 3, 4, 5, 6},
                                                      {1, 2, 3, 4, 5, 6},
                                                      {1, 2, 3, 4, 5, 6}}});
        QTest::newRow("disjoint fields") << tipsOf({{{1, 2, 3, 4, 5, 6},
                                                     {7, 8, 9, 10, 11, 12},
                                                     {13, 14, 15, 16, 17, 18},
                                                     {19, 20, 21, 22, 23, 24},
                                                     {25, 26, 27, 28, 29, 30},
                                                     {31, 32, 33, 34, 35, 36}}});
        // Each pair of fields shares a number of its own (15 numbers in two fields), and
        // every field has one number alone: as many groups of numbers as tips can make.
        QTest::newRow("every number in two fields") << tipsOf({{{1, 2, 3, 4, 5, 41},
                                                                {1, 6, 7, 8, 9, 42},
                                                                {2, 6, 10, 11, 12, 43},
                                                                {3, 7, 10, 13, 14, 44},
                                                                {4, 8, 11, 13, 15, 45},
                                                                {5, 9, 12, 14, 15, 46}}});
        QTest::newRow("overlapping, 49 in all") << tipsOf({{{1, 2, 3, 4, 5, 49},
                                                            {4, 5, 6, 7, 8, 49},
                                                            {7, 8, 9, 10, 11, 49},
                                                            {40, 41, 42, 43, 44, 45},
                                                            {44, 45, 46, 47, 48, 49},
                                                            {1, 10, 20, 30, 40, 49}}});
        QTest::newRow("random tips") << randomTips(7);
        TipSets emptied = randomTips(8);
        emptied[2] = NumberSet();
        emptied[5] = NumberSet();
        QTest::newRow("two fields emptied in a pump") << emptied;
        QTest::newRow("no tips at all") << TipSets();
    }
    void classesWeighEveryDraw()
    {
        QFETCH(TipSets, tips);
        PreparedTips prepared;
        prepared.prepare(tips);
        OutcomeClasses classes;
        classes.compute(prepared);

        const std::map<quint64, quint64> expected = enumerateEveryDraw(tips);
        std::map<quint64, quint64> computed;
        quint64 total = 0;
        quint64 previousWeight = PossibleDraws;
        for (const OutcomeClass &c : classes.classes()) {
            QVERIFY2(computed.count(c.packedCounts) == 0, "a class comes twice");
            computed[c.packedCounts] = c.weight;
            total += c.weight;
            QCOMPARE(c.gain, prizesOf(c.packedCounts) - DrawFee);
            QVERIFY2(c.weight <= previousWeight, "the classes are not heaviest first");
            previousWeight = c.weight;
        }
        QCOMPARE(total, PossibleDraws);
        QCOMPARE(computed, expected);
        QCOMPARE(classes.weights().size(), classes.classes().size());
        for (std::size_t k = 0; k < classes.weights().size(); ++k)
            QCOMPARE(classes.weights()[k], classes.classes()[k].weight);
    }
};

QTEST_GUILESS_MAIN(TestOutcomeClasses)
#include "test_outcomeclasses.moc"
