// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run with worker threads against the run on one thread, on the same streams
// and with the same pumps: every play, the balance, the counters and the bar must come
// out the same, whatever the handlers inside the pumps do.
#include "game/longrun/allcores.h"
#include "game/longrun/player.h"
#include "game/longrun/progress.h"
#include "game/longrun/workers.h"
#include "longrunfixture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/usablecores.h"

#include <QTest>

#include <chrono>
#include <cstddef>
#include <ctime>

#include <functional>
#include <limits>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// Small chunks, so that a run of a few thousand plays has many.
constexpr qint64 ChunkPlays = 256;
constexpr quint64 StreamBase = 0x5eed;
constexpr qint32 Highest = std::numeric_limits<qint32>::max();

struct EngineRun;
// What a handler does inside the pump of the play that is the key.
using PumpActions = QMap<qint64, std::function<void(EngineRun &)>>;

// Different tips in every field, so that each counts its own hits.
TipSets sampleTips()
{
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        for (int k = 0; k < NumbersPerField; ++k)
            tips[g].include(1 + (g * 11 + k * 7) % HighestNumber);
    }
    return tips;
}

// NoWorkerStarted: as if the system refused every thread, with a committing thread that
// would otherwise wait for the workers.
enum class Engine { OneThread, Workers, WorkersAndCommitter, NoWorkerStarted };

// Everything a run shares with the handlers inside its pumps, and what it showed.
struct EngineRun {
    EngineRun(qint32 start, Engine runEngine) : engine(runEngine), balance(start), tips(sampleTips()) {}

    Engine engine;
    qint32 balance;
    GameStatistics statistics;
    TipSets tips;
    qint32 scale = 1000;
    bool scaleUnreadable = false;
    bool cancelRequested = false;
    int gauge = -1;
    QList<int> progressAtPumps;
    QList<qint32> balanceAtPumps;
    qint64 committedChunks = 0;

    qint32 readScale() const
    {
        if (scaleUnreadable)
            throw EConvertError::notAnInteger(QStringLiteral("halt"));
        if (scale == 0)
            throw EZeroDivide();
        return scale;
    }

    void play(qint64 plays, quint64 base, const PumpActions &actions);
};

class TestPump {
public:
    TestPump(EngineRun &run, const PumpActions &actions) : m_run(run), m_actions(actions) {}

    qint32 progressScale() const { return m_run.readScale(); }
    void showProgress(int progress) { m_run.gauge = progress; }
    bool pump(int progress)
    {
        showProgress(progress);
        m_run.progressAtPumps << progress;
        m_run.balanceAtPumps << m_run.balance;
        const qint64 play = m_pumped.isEmpty() ? 1 : m_pumped.takeFirst();
        if (m_actions.contains(play))
            m_actions[play](m_run);
        return m_run.cancelRequested;
    }
    void expectPumps(QList<qint64> plays) { m_pumped = std::move(plays); }

private:
    EngineRun &m_run;
    const PumpActions &m_actions;
    QList<qint64> m_pumped;
};

void EngineRun::play(qint64 plays, quint64 base, const PumpActions &actions)
{
    QList<qint64> pumpPlays{1};
    for (auto it = actions.keyBegin(); it != actions.keyEnd(); ++it) {
        if (*it != 1)
            pumpPlays << *it;
    }
    std::sort(pumpPlays.begin(), pumpPlays.end());
    TestPump pump(*this, actions);
    pump.expectPumps(pumpPlays);
    PumpAtPlays pacer(pumpPlays);
    ChunkStreams streams(base, ChunkPlays);
    const LongRunGame game{balance, statistics, tips};
    switch (engine) {
    case Engine::OneThread: playLongRunStreams(plays, game, streams, pump, pacer); break;
    case Engine::Workers:
        committedChunks += playLongRunParallel(plays, game, streams, pump, pacer, LongRunThreads{3, false});
        break;
    case Engine::WorkersAndCommitter:
        committedChunks += playLongRunParallel(plays, game, streams, pump, pacer, LongRunThreads{2, true});
        break;
    case Engine::NoWorkerStarted:
        committedChunks += playLongRunParallel(plays, game, streams, pump, pacer, LongRunThreads{0, false});
        break;
    }
}

// Every engine against the one-thread run from start: the same error, balance, counters
// and bar, and the same progress and balance at every pump.
void compareEngines(qint32 start, qint64 plays, const PumpActions &actions)
{
    EngineRun reference(start, Engine::OneThread);
    const QString referenceError = errorOf([&] { reference.play(plays, StreamBase, actions); });
    for (const Engine engine : {Engine::Workers, Engine::WorkersAndCommitter, Engine::NoWorkerStarted}) {
        EngineRun run(start, engine);
        const QString error = errorOf([&] { run.play(plays, StreamBase, actions); });
        QCOMPARE(error, referenceError);
        QCOMPARE(run.balance, reference.balance);
        QCOMPARE(run.statistics, reference.statistics);
        QCOMPARE(run.progressAtPumps, reference.progressAtPumps);
        QCOMPARE(run.balanceAtPumps, reference.balanceAtPumps);
        QCOMPARE(run.gauge, reference.gauge);
    }
}

struct Event {
    const char *name;
    PumpActions actions;
};

// Handlers inside pumps, at a chunk's first play (where summaries still apply) and
// inside a chunk (which the committing thread then plays itself).
QList<Event> events()
{
    const qint64 chunkStart = 2 * ChunkPlays + 1;
    const qint64 insideChunk = 3 * ChunkPlays + 77;
    const auto cancel = [](EngineRun &run) { run.cancelRequested = true; };
    const auto restart = [](EngineRun &run) { run.tips = TipSets(); };
    const auto untick = [](EngineRun &run) { run.tips[2].exclude(1 + (2 * 11) % HighestNumber); };
    const auto changeTips = [](EngineRun &run) {
        run.tips[3] = NumberSet();
        for (int n = 1; n <= NumbersPerField; ++n)
            run.tips[3].include(n * 8);
    };
    const auto bonus = [](EngineRun &run) { run.balance = saturatingAdd(run.balance, BonusAmount); };
    const auto intoDebt = [](EngineRun &run) { run.balance = -9995; };
    const auto reset = [](EngineRun &run) {
        run.statistics = GameStatistics();
        run.balance = StartingBalance;
    };
    const auto singleDraw = [](EngineRun &run) {
        // What a single draw does to the shared state, with numbers of its own.
        run.balance = saturatingAdd(run.balance, -DrawFee + SingleDrawPrizes[3]);
        saturatingIncrement(run.statistics[GameStatistics::DrawsPlayed]);
        for (int g = 1; g <= FieldCount; ++g)
            saturatingIncrement(run.statistics[GameStatistics::fieldsWithHits(g == 1 ? 3 : 0)]);
    };
    const auto nestedRun = [](EngineRun &run) {
        run.cancelRequested = false;
        run.play(3 * ChunkPlays + 5, StreamBase + 1, PumpActions());
    };
    const auto countChanged = [](EngineRun &run) { run.scale = 100; };
    const auto countUnreadable = [](EngineRun &run) { run.scaleUnreadable = true; };
    const auto countZero = [](EngineRun &run) { run.scale = 0; };

    return {
        {"no handler", {}},
        {"cancel at a chunk's start", {{chunkStart, cancel}}},
        {"cancel inside a chunk", {{insideChunk, cancel}}},
        {"close box inside a chunk", {{insideChunk, [](EngineRun &) {}}}},
        {"Neustart at a chunk's start", {{chunkStart, restart}}},
        {"a box unticked at a chunk's start", {{chunkStart, untick}}},
        {"new tips inside a chunk, back at the next chunk",
         {{insideChunk, changeTips}, {4 * ChunkPlays + 1, [](EngineRun &run) { run.tips = sampleTips(); }}}},
        {"bonus at a chunk's start", {{chunkStart, bonus}}},
        {"into debt at a chunk's start", {{chunkStart, intoDebt}}},
        {"into debt inside a chunk", {{insideChunk, intoDebt}}},
        {"statistics reset at a chunk's start", {{chunkStart, reset}}},
        {"single draw at a chunk's start", {{chunkStart, singleDraw}}},
        {"nested run at a chunk's start", {{chunkStart, nestedRun}}},
        {"new count in the first pump", {{1, countChanged}}},
        {"unreadable count at a chunk's start", {{chunkStart, countUnreadable}}},
        {"count 0 inside a chunk", {{insideChunk, countZero}}},
    };
}

// Tips set lane by lane: fields 1 to fields each hold the numbers 1 to numbers, which
// may be more than a field holds in the game, so that a field wins at will.
PreparedTips laneTips(int fields, int numbers)
{
    PreparedTips tips;
    for (int n = LowestNumber; n <= HighestNumber; ++n) {
        quint32 lanes = 0;
        for (int g = 1; g <= fields && n <= numbers; ++g)
            lanes |= quint32(1) << (PreparedTips::LaneBits * (g - 1));
        tips.setLanes(quint64(n), lanes);
    }
    return tips;
}
} // namespace

Q_DECLARE_METATYPE(PumpActions)
Q_DECLARE_METATYPE(PreparedTips)

class TestLongRunParallel : public QObject {
    Q_OBJECT
private slots:
    void workersPlayAsOneThreadDoes_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint64>("plays");
        QTest::addColumn<PumpActions>("actions");

        const QList<std::pair<const char *, qint32>> starts{
            {"lowest", std::numeric_limits<qint32>::min()},
            {"-10001", -10001},
            {"-10000", -10000},
            {"-5", -5},
            {"0", 0},
            {"a few fees", 25},
            {"half a stretch's fees", qint32(PlaysPerPackedCount * MostPlayLoss / 2)},
            {"just below the block threshold", qint32(PlaysPerPackedCount * MostPlayLoss - 1)},
            {"just above the block threshold", qint32(PlaysPerPackedCount * MostPlayLoss + 1)},
            {"1000", 1000},
            {"one chunk's fees", qint32(ChunkPlays * DrawFee)},
            {"40,000,000 below the top", Highest - 40000000},
            {"600,000 below the top", Highest - 600000},
            {"300,000 below the top", Highest - 300000},
            {"5000 below the top", Highest - 5000},
            {"just below the top", Highest - 1},
            {"highest", Highest},
        };
        const QList<qint64> playCounts{1, ChunkPlays, ChunkPlays + 1, 6 * ChunkPlays + 17};
        for (const Event &event : events()) {
            for (const auto &[startName, start] : starts) {
                for (const qint64 plays : playCounts) {
                    QTest::addRow("%s, from %s, %lld plays", event.name, startName, static_cast<long long>(plays))
                        << start << plays << event.actions;
                }
            }
        }
    }
    void workersPlayAsOneThreadDoes()
    {
        QFETCH(qint32, start);
        QFETCH(qint64, plays);
        QFETCH(PumpActions, actions);
        compareEngines(start, plays, actions);
    }

    // Long runs at and towards the top of the balance's range, where chunks are committed
    // by the walk's closed form. metTop: the run really is held at the top, as the same
    // plays from far below gain more.
    void runsAtTheTopPlayAsOneThreadDoes_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint64>("plays");
        QTest::addColumn<PumpActions>("actions");
        QTest::addColumn<bool>("metTop");

        constexpr qint64 manyChunks = 40 * ChunkPlays + 3;
        const auto bonus = [](EngineRun &run) { run.balance = saturatingAdd(run.balance, BonusAmount); };
        const auto intoDebt = [](EngineRun &run) { run.balance = -9995; };
        const auto toTheTop = [](EngineRun &run) { run.balance = Highest; };
        QTest::newRow("from the top") << Highest << manyChunks << PumpActions() << true;
        QTest::newRow("from just below the top") << Highest - 1 << manyChunks << PumpActions() << true;
        QTest::newRow("crossing the top") << Highest - 20000 << manyChunks << PumpActions() << true;
        QTest::newRow("600,000 below the top") << Highest - 600000 << manyChunks << PumpActions() << false;
        QTest::newRow("40,000,000 below the top") << Highest - 40000000 << manyChunks << PumpActions() << false;
        QTest::newRow("a bonus at the top")
            << Highest << manyChunks << PumpActions{{5 * ChunkPlays + 1, bonus}} << true;
        QTest::newRow("into debt from the top and back")
            << Highest << manyChunks << PumpActions{{5 * ChunkPlays + 1, intoDebt}, {9 * ChunkPlays + 40, toTheTop}}
            << true;
    }
    void runsAtTheTopPlayAsOneThreadDoes()
    {
        QFETCH(qint32, start);
        QFETCH(qint64, plays);
        QFETCH(PumpActions, actions);
        QFETCH(bool, metTop);
        compareEngines(start, plays, actions);
        if (QTest::currentTestFailed())
            return;

        if (actions.isEmpty()) {
            constexpr qint32 farBelow = 100000000;
            EngineRun atStart(start, Engine::OneThread);
            atStart.play(plays, StreamBase, actions);
            EngineRun below(start - farBelow, Engine::OneThread);
            below.play(plays, StreamBase, actions);
            QCOMPARE(qint64(atStart.balance) - start < qint64(below.balance) - (start - farBelow), metTop);
        }
    }

    // Chunks whose highest running sum lies anywhere: near the end where the sums rise,
    // early where they fall, nowhere but the empty start where no play wins. Steps are the
    // plays asked of each advance() in turn (0: all that are left); none: summariseChunk().
    void summaryEnclosesEveryPlay_data()
    {
        QTest::addColumn<PreparedTips>("tips");
        QTest::addColumn<QList<qint64>>("steps");
        PreparedTips sample;
        sample.prepare(sampleTips());
        const QList<qint64> whole;
        const QList<qint64> uneven{1, 37, 64, 100, 5, 2048, 63, 130};
        const QList<qint64> restAtOnce{0};
        QTest::newRow("six tips a field") << sample << whole;
        QTest::newRow("six tips a field, in uneven steps") << sample << uneven;
        QTest::newRow("six tips a field, the rest at once") << sample << restAtOnce;
        QTest::newRow("no tips: only fees") << laneTips(0, 0) << uneven;
        QTest::newRow("one field: the sums fall") << laneTips(1, NumbersPerField) << whole;
        QTest::newRow("one field, in uneven steps") << laneTips(1, NumbersPerField) << uneven;
        QTest::newRow("three fields: the sums wander") << laneTips(3, NumbersPerField) << whole;
        QTest::newRow("three fields, the rest at once") << laneTips(3, NumbersPerField) << restAtOnce;
        QTest::newRow("twenty numbers a field: nearly every play wins") << laneTips(FieldCount, 20) << uneven;
        QTest::newRow("every number in a field: six hits every play") << laneTips(1, HighestNumber) << whole;
    }

    // A summary's sum, counts and highest running sum are those of its plays one by one,
    // and its lowest running sum lies below every play's, so that a commit from them is exact.
    void summaryEnclosesEveryPlay()
    {
        QFETCH(PreparedTips, tips);
        QFETCH(QList<qint64>, steps);
        const ChunkStreams streams(StreamBase, ChunkPlays);
        // Lengths around whole stretches first, then lengths that are none.
        const QList<qint64> firstLengths{0, 1, 2, 63, 64, 65, 127, 128, 129, 3001};
        // One for all chunks, as a worker keeps it.
        ChunkSummariser summariser;
        for (qint64 chunk = 0; chunk < 200; ++chunk) {
            const qint64 plays = chunk < firstLengths.size() ? firstLengths[chunk] : ChunkPlays - 1 - chunk % 70;
            const QString where = QStringLiteral("chunk %1 of %2 plays").arg(chunk).arg(plays);
            ChunkSummary summary;
            if (steps.isEmpty()) {
                // What an abandoned chunk left behind counts for nothing in the next.
                if (chunk % 5 == 0) {
                    ChunkSummary abandoned;
                    QVERIFY(!summariseChunk(summariser, streams.streamOf(chunk + 1000), 3001, tips, abandoned,
                                            [](qint64 done) { return done >= 2000; }));
                }
                QVERIFY(summariseChunk(summariser, streams.streamOf(chunk), plays, tips, summary,
                                       [](qint64) { return false; }));
            } else {
                summariser.restart(streams.streamOf(chunk), plays);
                qint64 asked = 0;
                for (qsizetype call = 0;; ++call) {
                    const qint64 step = steps[call % steps.size()];
                    asked += step == 0 ? plays - summariser.done() : step;
                    const bool complete = summariser.advance(step == 0 ? plays - summariser.done() : step, tips);
                    QCOMPARE(summariser.done(), std::min(asked, plays));
                    if (complete)
                        break;
                    // Every call gets on, by a stretch at least.
                    QVERIFY2(call <= plays, qPrintable(where));
                }
                summary = summariser.summary();
            }

            WyRand generator = streams.streamOf(chunk);
            drawLongRunNumbers(generator, [](quint64) {});
            PlayTally tally;
            qint64 sum = 0;
            qint64 lowest = 0;
            qint64 highest = 0;
            for (qint64 p = 0; p < plays; ++p) {
                const quint64 packed = drawAndScore(tips, generator);
                tally.addPacked(packed);
                // Within a play the fee comes first, so the sum is lowest before the prizes.
                lowest = std::min(lowest, sum - DrawFee);
                sum += prizesOf(packed) - DrawFee;
                highest = std::max(highest, sum);
            }
            QVERIFY2(summary.sum == sum, qPrintable(where));
            for (int h = 0; h <= NumbersDrawn; ++h)
                QVERIFY2(summary.fieldsWithHits[std::size_t(h)] == tally.fieldsWithHits[std::size_t(h)],
                         qPrintable(where));
            QVERIFY2(summary.lowest <= lowest, qPrintable(where));
            QVERIFY2(summary.highest == highest,
                     qPrintable(where + QStringLiteral(": highest %1, not %2").arg(summary.highest).arg(highest)));
            // A bound, but a close one: off by at most one stretch's fees.
            QVERIFY2(lowest - summary.lowest <= PlaysPerPackedCount * MostPlayLoss, qPrintable(where));
        }
    }

    // A run held up inside a pump (a message box open in a handler) leaves the cores
    // alone once its workers are as far ahead as they may go.
    void workersRestWhileAPumpHoldsTheRunUp()
    {
        struct HoldingPump {
            double busySeconds = -1;
            qint32 progressScale() const { return 1000; }
            void showProgress(int) {}
            bool pump(int)
            {
                if (++pumps == 2) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // far enough ahead by then
                    const std::clock_t before = std::clock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    busySeconds = double(std::clock() - before) / CLOCKS_PER_SEC;
                }
                return false;
            }
            int pumps = 0;
        } pump;
        TipSets tips = sampleTips();
        qint32 balance = 1000000;
        GameStatistics statistics;
        ChunkStreams streams(StreamBase, ChunkPlays);
        PumpAtPlays pacer({1, 2 * ChunkPlays + 1});

        playLongRunParallel(1000 * ChunkPlays, LongRunGame{balance, statistics, tips}, streams, pump, pacer,
                            LongRunThreads{std::max(8, longRunCores() - 1)});

        QCOMPARE(pump.pumps, 2);
        // The threads' own time, not the clock's: a third of one core for 300 ms is plenty.
        QVERIFY2(pump.busySeconds < 0.1, qPrintable(QString::number(pump.busySeconds)));
    }

    // A process confined to some cores starts workers for those only: more would take
    // turns on them with the thread that answers the user. A CPU quota counts as cores.
    void runsUseTheCoresThisProcessMayRunOn()
    {
#if defined(__linux__)
        cpu_set_t allowed;
        QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        QList<int> cpus;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(std::size_t(cpu), &allowed))
                cpus << cpu;
        }
        const int quota = cgroupQuotaCores();
        QCOMPARE(longRunCores(), quota > 0 ? std::min(quota, int(cpus.size())) : int(cpus.size()));
        for (const int confinedTo : {1, 2}) {
            if (cpus.size() <= confinedTo)
                continue;
            cpu_set_t confined;
            CPU_ZERO(&confined);
            for (int k = 0; k < confinedTo; ++k)
                CPU_SET(std::size_t(cpus[k]), &confined);
            QCOMPARE(sched_setaffinity(0, sizeof confined, &confined), 0);
            const int cores = longRunCores();
            QCOMPARE(sched_setaffinity(0, sizeof allowed, &allowed), 0);
            QCOMPARE(cores, quota > 0 ? std::min(quota, confinedTo) : confinedTo);
        }
#else
        QSKIP("only Linux confines a process to some cores here");
#endif
    }

    // Without this the comparison above could pass with workers that are never used.
    void summariesAreUsedFarFromTheLimitsAndAtTheTop_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::newRow("far from the limits") << 1000000;
        QTest::newRow("at the top") << Highest;
    }
    void summariesAreUsedFarFromTheLimitsAndAtTheTop()
    {
        QFETCH(qint32, start);
        EngineRun run(start, Engine::Workers);
        run.play(20 * ChunkPlays, StreamBase, PumpActions());
        QVERIFY(run.committedChunks >= 15);
    }
};

QTEST_GUILESS_MAIN(TestLongRunParallel)
#include "test_longrunparallel.moc"
