// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/draw.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <vector>

namespace {

// Hands out a fixed list of generator results and records how many were taken.
struct ScriptedRng {
    std::vector<quint32> script;
    std::size_t taken = 0;

    // Checked in every build type: a short script must fail the test, not read past the end.
    quint32 below(quint32 bound)
    {
        if (taken >= script.size() || script[taken] >= bound)
            qFatal("script exhausted or out of range at value %zu", taken);
        return script[taken++];
    }
};

NumberSet setOf(std::initializer_list<int> members)
{
    NumberSet set;
    for (int n : members)
        set.include(n);
    return set;
}

using Numbers = std::vector<int>;

} // namespace

Q_DECLARE_METATYPE(NumberSet)

class TestDraw : public QObject {
    Q_OBJECT
private slots:
    void scriptedDraws_data()
    {
        QTest::addColumn<Numbers>("script");
        QTest::addColumn<Numbers>("expected");
        QTest::newRow("no repeats") << Numbers{48, 0, 23, 7, 30, 1} << Numbers{49, 1, 24, 8, 31, 2};
        QTest::newRow("repeats drawn again") << Numbers{0, 0, 1, 2, 2, 3, 4, 5} << Numbers{1, 2, 3, 4, 5, 6};
        QTest::newRow("repeat of an earlier number")
            << Numbers{10, 20, 10, 10, 20, 30, 40, 0, 48} << Numbers{11, 21, 31, 41, 1, 49};
    }
    void scriptedDraws()
    {
        QFETCH(Numbers, script);
        QFETCH(Numbers, expected);
        ScriptedRng rng{std::vector<quint32>(script.begin(), script.end())};
        const DrawnNumbers drawn = drawSixNumbers(rng);

        QCOMPARE(rng.taken, script.size());
        QCOMPARE(Numbers(drawn.inOrder.begin(), drawn.inOrder.end()), expected);
        NumberSet expectedSet;
        for (int n : expected)
            expectedSet.include(n);
        QVERIFY(drawn.set == expectedSet);
    }

    void hitsCountOnlyNumbersInPlay_data()
    {
        QTest::addColumn<NumberSet>("tips");
        QTest::addColumn<int>("hits");
        QTest::newRow("none") << setOf({7, 8, 9, 10, 11, 12}) << 0;
        QTest::newRow("three") << setOf({1, 25, 49, 2, 3, 4}) << 3;
        QTest::newRow("all six") << setOf({1, 13, 25, 37, 48, 49}) << 6;
        QTest::newRow("members outside play") << setOf({0, 1, 50, 63, 64, 255}) << 1;
    }
    void hitsCountOnlyNumbersInPlay()
    {
        QFETCH(NumberSet, tips);
        QFETCH(int, hits);
        // The drawn side carries stray members too; they must not pair with the tips' strays.
        const NumberSet drawn = setOf({1, 13, 25, 37, 48, 49, 0, 50, 63, 64, 255});
        QCOMPARE(hitCount(drawn, tips), hits);
        QCOMPARE(hitCount(tips, drawn), hits);
    }

    void setBoundaries()
    {
        NumberSet set = setOf({-1, 0, 63, 64, 255, 256});
        QVERIFY(!set.contains(-1));
        QVERIFY(!set.contains(256));
        QVERIFY(set.contains(0) && set.contains(63) && set.contains(64) && set.contains(255));
        QCOMPARE(set.countInPlay(), 0);
        set.exclude(64);
        QVERIFY(!set.contains(64));
        QVERIFY(set.contains(63));

        TipSets tips;
        tips[1] = setOf({1, 2, 3, 4, 5, 6});
        tips[6] = setOf({44, 45, 46, 47, 48, 49, 0, 200});
        QCOMPARE(tips.tickedCount(), 12);
    }

    // The real generator: every draw holds six distinct numbers in range, and over many
    // draws each number turns up about equally often.
    void realGeneratorDrawsSane()
    {
        constexpr int draws = 49000;
        constexpr int expectedPerNumber = draws * NumbersDrawn / HighestNumber; // 6000
        constexpr int tolerance = expectedPerNumber / 10;                       // some 8 standard deviations
        WyRand rng(20260101);
        std::array<int, HighestNumber + 1> frequency{};
        for (int i = 0; i < draws; ++i) {
            const DrawnNumbers drawn = drawSixNumbers(rng);
            QCOMPARE(drawn.set.countInPlay(), NumbersDrawn);
            for (int n : drawn.inOrder) {
                QVERIFY(n >= LowestNumber && n <= HighestNumber);
                QVERIFY(drawn.set.contains(n));
                ++frequency[static_cast<std::size_t>(n)];
            }
        }
        for (int n = LowestNumber; n <= HighestNumber; ++n)
            QVERIFY2(qAbs(frequency[static_cast<std::size_t>(n)] - expectedPerNumber) < tolerance,
                     qPrintable(QString::number(n)));
    }
};

QTEST_GUILESS_MAIN(TestDraw)
#include "test_draw.moc"
