// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/money.h"

#include "interestcases.h"

#include <QTest>

#include <limits>

namespace {
constexpr qint32 Highest = std::numeric_limits<qint32>::max();
constexpr qint32 Lowest = std::numeric_limits<qint32>::min();
constexpr quint64 HighestCounter = std::numeric_limits<quint64>::max();
constexpr int LowestPrizedHits = 3;
} // namespace

// The rules are constexpr, so they must give the same results at compile time.
static_assert(tenthRoundedHalfEven(-35) == -4);
static_assert(saturatingAdd(Highest, 1) == Highest);

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void interestAndFee_data() { InterestCases::addRows(); }
    void interestAndFee()
    {
        QFETCH(qint32, balance);
        QFETCH(qint32, interest);
        QFETCH(qint32, noticeAmount);
        QFETCH(qint32, afterFee);
        QCOMPARE(overdraftInterest(balance), interest);
        const qint32 afterInterest = saturatingAdd(balance, overdraftInterest(balance));
        QCOMPARE(tenthRoundedHalfEven(afterInterest), noticeAmount);
        QCOMPARE(saturatingAdd(afterInterest, -DrawFee), afterFee);
    }

    void tenthAtTheEndsOfTheRange()
    {
        QCOMPARE(tenthRoundedHalfEven(Lowest), -214748365); // -214748364.8
        QCOMPARE(tenthRoundedHalfEven(Highest), 214748365); // 214748364.7
        QCOMPARE(tenthRoundedHalfEven(45), 4);
        QCOMPARE(tenthRoundedHalfEven(55), 6);
    }

    void balanceSaturatesInsteadOfWrapping_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("prize past the top") << Highest << qint64(1000000) << Highest;
        QTest::newRow("just reaching the top") << Highest - 10 << qint64(10) << Highest;
        QTest::newRow("fee past the bottom") << Lowest << qint64(-DrawFee) << Lowest;
        QTest::newRow("huge amount") << 0 << std::numeric_limits<qint64>::max() << Highest;
        QTest::newRow("huge debit") << 0 << std::numeric_limits<qint64>::min() << Lowest;
        QTest::newRow("ordinary") << -110 << qint64(BonusAmount) << 99890;
    }
    void balanceSaturatesInsteadOfWrapping()
    {
        QFETCH(qint32, balance);
        QFETCH(qint64, amount);
        QFETCH(qint32, expected);
        QCOMPARE(saturatingAdd(balance, amount), expected);
    }

    void counterStopsAtItsMaximum()
    {
        quint64 counter = 4294967295;
        saturatingIncrement(counter);
        QCOMPARE(counter, quint64(4294967296));
        counter = HighestCounter - 1;
        saturatingIncrement(counter);
        QCOMPARE(counter, HighestCounter);
        saturatingIncrement(counter);
        QCOMPARE(counter, HighestCounter);
    }

    void countsAddUpToTheMaximum_data()
    {
        QTest::addColumn<quint64>("counter");
        QTest::addColumn<quint64>("amount");
        QTest::addColumn<quint64>("expected");
        // Six fields of a run of 2147483647 plays on top of a full 32-bit counter.
        QTest::newRow("past 32 bits") << quint64(4294967295) << quint64(12884901882) << quint64(17179869177);
        QTest::newRow("up to the maximum") << HighestCounter - 5 << quint64(5) << HighestCounter;
        QTest::newRow("one beyond") << HighestCounter - 5 << quint64(6) << HighestCounter;
        QTest::newRow("all at once") << quint64(1) << HighestCounter << HighestCounter;
    }
    void countsAddUpToTheMaximum()
    {
        QFETCH(quint64, counter);
        QFETCH(quint64, amount);
        QFETCH(quint64, expected);
        saturatingAddCount(counter, amount);
        QCOMPARE(counter, expected);
    }

    void prizes_data()
    {
        QTest::addColumn<int>("hits");
        QTest::addColumn<qint32>("singleDraw");
        QTest::addColumn<qint32>("longRun");
        for (int hits = 0; hits < LowestPrizedHits; ++hits)
            QTest::addRow("%d hits", hits) << hits << 0 << 0;
        QTest::newRow("3 hits") << 3 << 1000 << 100;
        QTest::newRow("4 hits") << 4 << 10000 << 1000;
        QTest::newRow("5 hits") << 5 << 100000 << 10000;
        QTest::newRow("6 hits") << 6 << 1000000 << 100000;
    }
    void prizes()
    {
        QFETCH(int, hits);
        QFETCH(qint32, singleDraw);
        QFETCH(qint32, longRun);
        QCOMPARE(singleDrawPrize(hits), singleDraw);
        QCOMPARE(longRunPrize(hits), longRun);
    }

    void creditLimitIsInclusive()
    {
        QVERIFY(!isBelowCreditLimit(CreditLimit));
        QVERIFY(isBelowCreditLimit(CreditLimit - 1));
        QVERIFY(!isBelowCreditLimit(StartingBalance));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
