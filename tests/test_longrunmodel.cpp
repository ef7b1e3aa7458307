// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's paths that a script can steer, against the long run written out step
// by step (longrunmodel.h), on the same draws: play by play with a pump in every play,
// and in blocks far from the limits and towards the top. The paths share their scoring,
// so comparing them with each other cannot catch a rule changed in all of them;
// comparing each with the model can. Stretches drawn whole follow no script; their
// distribution is held to the model's by test_longrundistribution.
#include "countersfixture.h"
#include "interestcases.h"
#include "longrunfixture.h"
#include "longrunmodel.h"
#include "playcases.h"

#include "game/longrun/player.h"
#include "platform/rtl/random.h"

#include <QMap>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

using LongRunModel::Game;
using Numbers = std::array<int, NumbersDrawn>;
// What a handler does inside the pump of the play that is the key.
using PumpActions = QMap<qint64, std::function<void(Game &)>>;

constexpr qint32 Highest = std::numeric_limits<qint32>::max();
constexpr qint32 Lowest = std::numeric_limits<qint32>::min();
constexpr quint64 HighestCounter = std::numeric_limits<quint64>::max();
// Field g holds 7 − g of the numbers 1..6: the jackpot draw hits the fields 6, 5, 4, 3, 2
// and 1 times. The other numbers of the fields lie in 13..41, so a draw from 42..49 hits
// nothing, and the three-hit draw hits fields 1 to 4 three times.
constexpr Numbers JackpotDraw{1, 2, 3, 4, 5, 6};
constexpr Numbers NoHitDraw{44, 45, 46, 47, 48, 49};
constexpr Numbers ThreeHitDraw{1, 2, 3, 42, 43, 44};

TipSets ladderTips()
{
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        for (int n = 1; n <= NumbersDrawn + 1 - g; ++n)
            tips[g].include(n);
        for (int k = 0; k < g - 1; ++k)
            tips[g].include(NumbersDrawn + 1 + NumbersPerField * (g - 1) + k);
    }
    return tips;
}

// A run's draws, six script values a play, each a number minus one.
class Script {
public:
    Script &then(const Numbers &draw, int times = 1)
    {
        for (int t = 0; t < times; ++t) {
            for (const int n : draw)
                m_values.push_back(quint32(n - 1));
        }
        return *this;
    }
    // Random draws, with the jackpot draw in every jackpotEvery-th of them and the
    // three-hit draw in every threesEvery-th.
    Script &thenMixed(int plays, quint64 seed, int jackpotEvery = 97, int threesEvery = 13)
    {
        WyRand generator(seed);
        for (int p = 1; p <= plays; ++p) {
            if (p % jackpotEvery == 0) {
                then(JackpotDraw);
            } else if (p % threesEvery == 0) {
                then(ThreeHitDraw);
            } else {
                NumberSet drawn;
                for (int k = 0; k < NumbersDrawn; ++k) {
                    quint32 value = generator.below(quint32(HighestNumber));
                    while (drawn.contains(int(value) + 1))
                        value = generator.below(quint32(HighestNumber));
                    drawn.include(int(value) + 1);
                    m_values.push_back(value);
                }
            }
        }
        return *this;
    }
    std::vector<quint32> values() const { return m_values; }

private:
    std::vector<quint32> m_values;
};

struct Case {
    qint32 start = 0;
    Counters counters = ZeroCounters;
    TipSets tips{};
    qint64 plays = 0;
    std::optional<qint32> scale{}; // the count text; the run's length unless given
    std::vector<quint32> script{};
    PumpActions actions{};
    bool everyOutcome = false; // fields with each number of hits 0..6 must come up
};

// Everything a run shares with the handlers in its pumps, and what it showed.
struct Run {
    explicit Run(const Case &c)
    {
        game.balance = c.start;
        game.statistics = statisticsOf(c.counters);
        game.tips = c.tips;
        game.scale = c.scale.value_or(qint32(c.plays));
    }

    Game game;
    QList<int> progressAtPumps;
    QList<qint32> balanceAtPumps;
    std::size_t scriptTaken = 0;
    QString error;
};

void pumpIn(Run &run, const PumpActions &actions, qint64 play)
{
    run.progressAtPumps << run.game.gauge;
    run.balanceAtPumps << run.game.balance;
    if (actions.contains(play))
        actions[play](run.game);
}

// The first play pumps, and every play with an action.
QList<qint64> pumpPlaysOf(const PumpActions &actions)
{
    QList<qint64> plays{1};
    for (auto it = actions.keyBegin(); it != actions.keyEnd(); ++it) {
        if (*it != 1)
            plays << *it;
    }
    std::sort(plays.begin(), plays.end());
    return plays;
}

Run runOnModel(const Case &c, bool pumpEveryPlay)
{
    Run run(c);
    LongRunModel::ScriptedGenerator generator(c.script);
    const QList<qint64> pumpPlays = pumpPlaysOf(c.actions);
    run.error = errorOf([&] {
        LongRunModel::playLongRun(c.plays, run.game, generator, [&](qint64 play, Game &) {
            if (pumpEveryPlay || pumpPlays.contains(play))
                pumpIn(run, c.actions, play);
        });
    });
    run.scriptTaken = generator.position();
    return run;
}

// The engine's pump, in the plays given or, with none given, in every play.
class EnginePump {
public:
    EnginePump(Run &run, const PumpActions &actions, QList<qint64> plays)
        : m_run(run), m_actions(actions), m_plays(std::move(plays))
    {}

    qint32 progressScale() const { return m_run.game.readScale(); }
    void showProgress(int progress) { m_run.game.gauge = progress; }
    bool pump(int progress)
    {
        showProgress(progress);
        ++m_pumps;
        pumpIn(m_run, m_actions, m_plays.isEmpty() ? m_pumps : m_plays.value(m_pumps - 1, -1));
        return m_run.game.cancelRequested;
    }

private:
    Run &m_run;
    const PumpActions &m_actions;
    QList<qint64> m_plays;
    qint64 m_pumps = 0;
};

// Pumps in every play, as the rules do, which leaves the engine no stretch to play at once.
struct PumpEveryPlay {
    static bool due(qint64) { return true; }
    static qint64 nextCandidate(qint64 play) { return play; }
    static qint64 nextFixedPump(qint64 play) { return play; }
};

// Hands the engine the script's draws whole, keeping its place in itself, so that the
// engine's working copy goes on from where the last copy handed back stopped.
class WholeDrawScript {
public:
    explicit WholeDrawScript(const std::vector<quint32> &script) : m_script(&script) {}

    quint64 next() { qFatal("the engine's script ran out at value %zu", m_position); }
    const quint32 *takeScriptedGroup(std::size_t count)
    {
        if (m_position + count > m_script->size())
            qFatal("the engine's script ran out at value %zu", m_position);
        const quint32 *group = m_script->data() + m_position;
        m_position += count;
        return group;
    }
    std::size_t position() const { return m_position; }

private:
    const std::vector<quint32> *m_script;
    std::size_t m_position = 0;
};

enum class Engine {
    PlayByPlay, // a pump in every play
    Blocks,     // pumps only where the case has them, blocks far from the limits
};

const char *nameOf(Engine engine)
{
    return engine == Engine::PlayByPlay ? "play by play" : "blocks";
}

const QList<Engine> Engines{Engine::PlayByPlay, Engine::Blocks};

Run runOnEngine(Engine engine, const Case &c)
{
    Run run(c);
    const QList<qint64> pumpPlays = pumpPlaysOf(c.actions);
    EnginePump pump(run, c.actions, engine == Engine::PlayByPlay ? QList<qint64>() : pumpPlays);
    WholeDrawScript script(c.script);
    const LongRunGame game{run.game.balance, run.game.statistics, run.game.tips};
    run.error = errorOf([&] {
        if (engine == Engine::PlayByPlay)
            playLongRunLoop(c.plays, game, script, pump, PumpEveryPlay());
        else
            playLongRunLoop(c.plays, game, script, pump, PumpAtPlays(pumpPlays));
    });
    run.scriptTaken = script.position();
    return run;
}

// Handlers inside the pumps.
void cancel(Game &game)
{
    game.cancelRequested = true;
}
void neustart(Game &game)
{
    game.tips = TipSets();
}
void intoDebt(Game &game)
{
    game.balance = -9995;
}
void bonus(Game &game)
{
    game.balance = LongRunModel::addToBalance(game.balance, 100000);
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestLongRunModel : public QObject {
    Q_OBJECT
private slots:
    // The model itself, on the worked examples of the rules.
    void modelPlaysTheWorkedExamples()
    {
        const Case fromThousand{
            .start = 1000, .tips = ladderTips(), .plays = 1000, .script = Script().then(NoHitDraw, 1000).values()};
        const Run toTheLimit = runOnModel(fromThousand, false);
        QCOMPARE(toTheLimit.game.statistics[GameStatistics::DrawsPlayed], 149u);
        QCOMPARE(toTheLimit.game.balance, -10648);

        const Case atTheLimit{
            .start = -10000, .tips = ladderTips(), .plays = 5, .script = Script().then(NoHitDraw, 5).values()};
        const Run once = runOnModel(atTheLimit, false);
        QCOMPARE(once.game.statistics[GameStatistics::DrawsPlayed], 1u);
        QCOMPARE(once.game.balance, -11010);

        const Case cancelled{.start = -1000,
                             .tips = ladderTips(),
                             .plays = 10,
                             .script = Script().then(NoHitDraw, 10).values(),
                             .actions = {{3, cancel}}};
        const Run interrupted = runOnModel(cancelled, false);
        QCOMPARE(interrupted.game.statistics[GameStatistics::DrawsPlayed], 2u);
        QCOMPARE(interrupted.game.balance, -1354); // the third play's interest, not its fee
        QCOMPARE(interrupted.progressAtPumps, (QList<int>{10, 30}));

        const Case jackpot{
            .start = 1000, .tips = ladderTips(), .plays = 1, .script = Script().then(JackpotDraw).values()};
        const Run jackpotRun = runOnModel(jackpot, false);
        QCOMPARE(jackpotRun.game.balance, 1000 - 10 + 100000 + 10000 + 1000 + 100);
        QCOMPARE(countersOf(jackpotRun.game.statistics), (Counters{1, 0, 1, 1, 1, 1, 1, 1}));
    }

    void enginesPlayAsTheModel_data()
    {
        QTest::addColumn<Case>("c");
        const TipSets ladder = ladderTips();
        const Counters nearlyFull(GameStatistics::CounterCount, HighestCounter - 40);

        QTest::newRow("far from the limits, every outcome") << Case{.start = 1000000,
                                                                    .tips = ladder,
                                                                    .plays = 2000,
                                                                    .script = Script().thenMixed(2000, 1).values(),
                                                                    .everyOutcome = true};
        QTest::newRow("from 1000 without a prize to the credit limit")
            << Case{.start = 1000, .tips = ladder, .plays = 1000, .script = Script().then(NoHitDraw, 1000).values()};
        QTest::newRow("at the credit limit")
            << Case{.start = -10000, .tips = ladder, .plays = 5, .script = Script().then(NoHitDraw, 5).values()};
        QTest::newRow("below the credit limit")
            << Case{.start = -10001, .tips = ladder, .plays = 5, .script = Script().then(JackpotDraw, 5).values()};
        QTest::newRow("lowest balance") << Case{
            .start = Lowest, .tips = ladder, .plays = 5, .script = Script().then(JackpotDraw, 5).values()};
        QTest::newRow("a few fees above zero, into debt and out") << Case{
            .start = 25,
            .tips = ladder,
            .plays = 300,
            .script = Script().then(NoHitDraw, 5).then(ThreeHitDraw).then(NoHitDraw, 3).thenMixed(291, 2).values()};
        QTest::newRow("in debt near the limit, a jackpot climbs out")
            << Case{.start = -9000,
                    .tips = ladder,
                    .plays = 300,
                    .script = Script().then(NoHitDraw, 1).then(JackpotDraw).thenMixed(298, 3).values()};
        QTest::newRow("one block's fees and one more, then down")
            << Case{.start = qint32(PlaysPerPackedCount * DrawFee + 1),
                    .tips = ladder,
                    .plays = 200,
                    .script = Script().then(NoHitDraw, 70).then(ThreeHitDraw).thenMixed(129, 4).values()};
        QTest::newRow("at the top, prizes held there") << Case{
            .start = Highest,
            .tips = ladder,
            .plays = 300,
            .script = Script().then(JackpotDraw, 5).then(NoHitDraw, 3).then(JackpotDraw).thenMixed(291, 5).values()};
        QTest::newRow("near the top, crossing it")
            << Case{.start = Highest - 500000,
                    .tips = ladder,
                    .plays = 500,
                    .script = Script().then(JackpotDraw, 10).thenMixed(490, 6, 50).values()};
        QTest::newRow("counters near their top") << Case{.start = 1000000,
                                                         .counters = nearlyFull,
                                                         .tips = ladder,
                                                         .plays = 1000,
                                                         .script = Script().thenMixed(1000, 7).values()};

        const Script noHits = Script().then(NoHitDraw, 100);
        QTest::newRow("cancel in debt") << Case{
            .start = 300, .tips = ladder, .plays = 100, .script = noHits.values(), .actions = {{40, cancel}}};
        QTest::newRow("Neustart in a pump") << Case{.start = 1000000,
                                                    .tips = ladder,
                                                    .plays = 300,
                                                    .script = Script().thenMixed(300, 8).values(),
                                                    .actions = {{50, neustart}}};
        QTest::newRow("a box unticked in a pump")
            << Case{.start = 1000000,
                    .tips = ladder,
                    .plays = 300,
                    .script = Script().thenMixed(300, 9).values(),
                    .actions = {{60, [](Game &game) { game.tips[1].exclude(1); }}}};
        QTest::newRow("bonus to the top in a pump") << Case{.start = Highest - 150000,
                                                            .tips = ladder,
                                                            .plays = 200,
                                                            .script = Script().thenMixed(200, 10).values(),
                                                            .actions = {{30, bonus}}};
        QTest::newRow("into debt in a pump") << Case{.start = 1000000,
                                                     .tips = ladder,
                                                     .plays = 200,
                                                     .script = Script().thenMixed(200, 11).values(),
                                                     .actions = {{20, intoDebt}}};
        QTest::newRow("a new count in the first pump") << Case{.start = 1000,
                                                               .tips = ladder,
                                                               .plays = 50,
                                                               .script = Script().thenMixed(50, 12).values(),
                                                               .actions = {{1, [](Game &game) { game.scale = 8; }}}};
        QTest::newRow("count 0 in debt") << Case{.start = -500,
                                                 .tips = ladder,
                                                 .plays = 100,
                                                 .script = noHits.values(),
                                                 .actions = {{25, [](Game &game) { game.scale = 0; }}}};
        QTest::newRow("count unreadable") << Case{.start = 5000,
                                                  .tips = ladder,
                                                  .plays = 100,
                                                  .script = noHits.values(),
                                                  .actions = {{25, [](Game &game) { game.scaleUnreadable = true; }}}};
    }
    void enginesPlayAsTheModel()
    {
        QFETCH(Case, c);
        const Run pumpingEveryPlay = runOnModel(c, true);
        const Run pumpingAsTheCase = runOnModel(c, false);
        for (int h = 0; c.everyOutcome && h <= NumbersDrawn; ++h) {
            const int counter = GameStatistics::fieldsWithHits(h);
            QVERIFY2(pumpingAsTheCase.game.statistics[counter] > statisticsOf(c.counters)[counter],
                     qPrintable(QStringLiteral("no field with %1 hits").arg(h)));
        }
        for (const Engine engine : Engines) {
            const Run run = runOnEngine(engine, c);
            const Run &model = engine == Engine::PlayByPlay ? pumpingEveryPlay : pumpingAsTheCase;
            [&] {
                QCOMPARE(run.error, model.error);
                QCOMPARE(run.game.balance, model.game.balance);
                QCOMPARE(countersOf(run.game.statistics), countersOf(model.game.statistics));
                QCOMPARE(run.progressAtPumps, model.progressAtPumps);
                QCOMPARE(run.balanceAtPumps, model.balanceAtPumps);
                QCOMPARE(run.game.gauge, model.game.gauge);
                QCOMPARE(run.scriptTaken, model.scriptTaken);
            }();
            if (QTest::currentTestFailed()) {
                qWarning("engine: %s", nameOf(engine));
                return;
            }
        }
    }

    // One play on the shared table of both kinds of play.
    void onePlay_data() { PlayCases::addRows(); }
    void onePlay()
    {
        QFETCH(qint32, balance);
        QFETCH(PlayCases::FieldHits, hits);
        QFETCH(bool, played);
        QFETCH(qint32, longRun);
        const Case c{
            .start = balance, .tips = PlayCases::tipsScoring(hits), .plays = 1, .script = PlayCases::DrawOneToSix};
        const Run model = runOnModel(c, false);
        QCOMPARE(model.game.balance, longRun);
        QCOMPARE(model.game.statistics[GameStatistics::DrawsPlayed], played ? 1u : 0u);
        for (const Engine engine : Engines) {
            const Run run = runOnEngine(engine, c);
            QVERIFY2(run.game.balance == longRun, nameOf(engine));
            QVERIFY2(run.game.statistics == model.game.statistics, nameOf(engine));
        }
    }

    // One play without a hit on the shared table of interest and fee.
    void interestAndFee_data() { InterestCases::addRows(); }
    void interestAndFee()
    {
        QFETCH(qint32, balance);
        QFETCH(qint32, afterFee);
        const Case c{.start = balance,
                     .tips = PlayCases::tipsScoring({0, 0, 0, 0, 0, 0}),
                     .plays = 1,
                     .script = PlayCases::DrawOneToSix};
        QCOMPARE(runOnModel(c, false).game.balance, afterFee);
        for (const Engine engine : Engines)
            QVERIFY2(runOnEngine(engine, c).game.balance == afterFee, nameOf(engine));
    }
};

QTEST_GUILESS_MAIN(TestLongRunModel)
#include "test_longrunmodel.moc"
