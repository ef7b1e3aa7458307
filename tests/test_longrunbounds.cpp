// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bounds of the long run's stretches, seen from outside: a run plays exactly the
// plays it is given, pumps in exactly the plays its pacer names, and the game's own
// pacer names a play in every stretch between two clock reads.
#include "game/longrun/player.h"
#include "longrunfixture.h"
#include "platform/rtl/random.h"

#include <QTest>

namespace {

// Far from every limit, so that the loop takes its fast stretches wherever it may.
constexpr qint32 FarFromLimits = 1000000;

// Notes how many plays were done whenever the run pumps.
struct CountingPump {
    const GameStatistics *statistics = nullptr;
    QList<quint64> playedAtPumps;
    qint32 progressScale() const { return 1; }
    bool pump(int)
    {
        playedAtPumps << (*statistics)[GameStatistics::DrawsPlayed];
        return false;
    }
    void showProgress(int) {}
};

} // namespace

class TestLongRunBounds : public QObject {
    Q_OBJECT
private slots:
    void pumpsInExactlyTheNamedPlays_data()
    {
        QTest::addColumn<qint64>("plays");
        QTest::addColumn<QList<qint64>>("pumpPlays");
        QTest::newRow("first play only") << qint64(1) << QList<qint64>{1};
        QTest::newRow("one block apart") << qint64(200) << QList<qint64>{1, 65, 129};
        QTest::newRow("next to each other") << qint64(300) << QList<qint64>{1, 2, 3, 200, 201};
        QTest::newRow("inside blocks") << qint64(1000) << QList<qint64>{1, 63, 64, 200, 257, 300, 999, 1000};
    }
    void pumpsInExactlyTheNamedPlays()
    {
        QFETCH(qint64, plays);
        QFETCH(QList<qint64>, pumpPlays);
        qint32 balance = FarFromLimits;
        GameStatistics statistics;
        const TipSets tips;
        WyRand generator;
        CountingPump pump;
        pump.statistics = &statistics;
        playLongRunLoop(plays, LongRunGame{balance, statistics, tips}, generator, pump, PumpAtPlays(pumpPlays));
        QList<quint64> playedBefore;
        for (const qint64 play : pumpPlays)
            playedBefore << quint64(play - 1);
        QCOMPARE(pump.playedAtPumps, playedBefore);
        QCOMPARE(statistics[GameStatistics::DrawsPlayed], quint64(plays));
    }

    // A run of n plays plays n, at every length around the loop's block and clock bounds.
    void playsExactlyTheCountGiven()
    {
        for (qint64 plays = 1; plays <= 600; ++plays) {
            qint32 balance = FarFromLimits;
            GameStatistics statistics;
            const TipSets tips;
            WyRand generator;
            CountingPump pump;
            pump.statistics = &statistics;
            playLongRunLoop(plays, LongRunGame{balance, statistics, tips}, generator, pump);
            QVERIFY2(statistics[GameStatistics::DrawsPlayed] == quint64(plays), qPrintable(QString::number(plays)));
            QVERIFY2(balance == FarFromLimits - 10 * qint32(plays), qPrintable(QString::number(plays)));
        }
    }

    // The game's pacer reads the clock in play 1 and then in the first play of every
    // stretch of PlaysPerClockRead: its next candidate from any play is the first such
    // play at or after it, never one later.
    void nextCandidateIsTheNextClockRead()
    {
        constexpr qint64 stretch = PumpPacer::PlaysPerClockRead;
        for (qint64 play = 1; play <= 5 * stretch + 3; ++play) {
            qint64 expected = play;
            while ((expected - 1) % stretch != 0)
                ++expected;
            QVERIFY2(PumpPacer::nextCandidate(play) == expected, qPrintable(QString::number(play)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLongRunBounds)
#include "test_longrunbounds.moc"
