// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "countersfixture.h"
#include "interestcases.h"
#include "playcases.h"

#include "game/money.h"
#include "game/settlement.h"

#include <QTest>

#include <limits>

namespace {

NumberSet oneToSix()
{
    NumberSet drawn;
    for (int n = 1; n <= NumbersDrawn; ++n)
        drawn.include(n);
    return drawn;
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT
private slots:
    void interestAndFee_data() { InterestCases::addRows(); }
    void interestAndFee()
    {
        QFETCH(qint32, balance);
        QFETCH(bool, noticeShown);
        QFETCH(qint32, noticeAmount);
        QFETCH(qint32, afterFee);
        const SingleDrawSettlement settlement = settleSingleDraw(
            balance, GameStatistics(), PlayCases::tipsScoring({0, 0, 0, 0, 0, 0}), oneToSix());
        QCOMPARE(settlement.interestCharged, noticeShown);
        if (noticeShown)
            QCOMPARE(tenthRoundedHalfEven(settlement.balanceAfterInterest), noticeAmount);
        QCOMPARE(settlement.balance, afterFee);
    }

    // The credit limit is the caller's test; every play the table lets through is settled.
    void onePlay_data() { PlayCases::addRows(); }
    void onePlay()
    {
        QFETCH(qint32, balance);
        QFETCH(PlayCases::FieldHits, hits);
        QFETCH(bool, played);
        QFETCH(qint32, singleDraw);
        QCOMPARE(!isBelowCreditLimit(balance), played);
        if (!played)
            return;
        const Counters before{7, 1, 2, 3, 4, 5, 6, 7};
        const SingleDrawSettlement settlement = settleSingleDraw(balance, statisticsOf(before),
                                                                 PlayCases::tipsScoring(hits), oneToSix());
        QCOMPARE(settlement.balance, singleDraw);
        Counters after = before;
        ++after[GameStatistics::DrawsPlayed - 1];
        for (int g = 1; g <= FieldCount; ++g) {
            QCOMPARE(settlement.hits(g), hits[g - 1]);
            ++after[GameStatistics::fieldsWithHits(hits[g - 1]) - 1];
        }
        QCOMPARE(countersOf(settlement.statistics), after);
    }

    // Counters stop at their top; the settlement starts from the counters it is given.
    void countersHeldAtTheirTop()
    {
        constexpr quint64 full = std::numeric_limits<quint64>::max();
        const SingleDrawSettlement settlement = settleSingleDraw(1000, statisticsOf({full, 0, 0, 0, 0, 0, 0, full - 3}),
                                                                 PlayCases::tipsScoring({6, 6, 6, 6, 6, 6}),
                                                                 oneToSix());
        QCOMPARE(countersOf(settlement.statistics), (Counters{full, 0, 0, 0, 0, 0, 0, full}));
    }
};

QTEST_GUILESS_MAIN(TestSettlement)
#include "test_settlement.moc"
