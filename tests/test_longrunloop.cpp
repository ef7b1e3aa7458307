// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's loop without a window, against the rules played one step at a time,
// with every field's hits counted as the single draw counts them.
#include "game/draw.h"
#include "game/longrun/player.h"
#include "game/longrun/progress.h"
#include "longrunfixture.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>

namespace {

using Numbers = std::array<int, NumbersDrawn>;

// Field g holds a different number of the first draw's numbers: 6, 3, 4, 5, 2 and 0.
// The second draw hits only field 6, the third no field, the fourth one number in
// each field but field 1.
constexpr Numbers FirstDraw{7, 14, 21, 28, 35, 42};
constexpr Numbers SecondDraw{43, 44, 45, 46, 47, 48};
constexpr Numbers NoHitDraw{12, 13, 15, 16, 17, 18};
constexpr Numbers OneHitDraw{1, 4, 6, 8, 43, 49};
constexpr std::array<Numbers, FieldCount> FieldTips{{
    {7, 14, 21, 28, 35, 42},
    {7, 14, 21, 1, 2, 3},
    {7, 14, 21, 28, 4, 5},
    {7, 14, 21, 28, 35, 6},
    {7, 14, 8, 9, 10, 11},
    {43, 44, 45, 46, 47, 48},
}};

NumberSet setOf(const Numbers &numbers)
{
    NumberSet set;
    for (const int n : numbers)
        set.include(n);
    return set;
}

// The script values that draw these draws, one after another.
QList<quint32> scriptOf(std::initializer_list<Numbers> draws, int times = 1)
{
    QList<quint32> script;
    for (int t = 0; t < times; ++t) {
        for (const Numbers &draw : draws) {
            for (const int n : draw)
                script << quint32(n - 1);
        }
    }
    return script;
}

// Plays back a script, then falls back to WyRand: a value at a time for the single draw,
// six at a time as a whole draw for a long-run play. Unlike ScriptedRandom it keeps its
// position in itself, as WyRand keeps its state, so that a copy that is not handed back
// draws the same numbers again.
class ScriptInValue {
public:
    explicit ScriptInValue(const std::vector<quint32> &script) : m_script(&script) {}

    quint32 below(quint32 bound)
    {
        if (m_position < m_script->size())
            return (*m_script)[m_position++];
        return m_fallback.below(bound);
    }
    quint64 next() { return m_fallback.next(); }
    const quint32 *takeScriptedGroup(std::size_t count)
    {
        if (m_position + count > m_script->size())
            return nullptr;
        const quint32 *group = m_script->data() + m_position;
        m_position += count;
        return group;
    }
    std::size_t position() const { return m_position; }

private:
    const std::vector<quint32> *m_script;
    std::size_t m_position = 0;
    WyRand m_fallback;
};

// Everything a run shares with the handlers inside its pumps, and what it showed.
struct Game {
    Game(qint32 startBalance, qint32 countScale, const QList<quint32> &drawScript)
        : script(drawScript.begin(), drawScript.end()), balance(startBalance), scale(countScale)
    {
        for (int g = 1; g <= FieldCount; ++g)
            tips[g] = setOf(FieldTips[std::size_t(g - 1)]);
    }
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    std::vector<quint32> script;
    ScriptInValue generator{script};
    qint32 balance;
    GameStatistics statistics;
    TipSets tips;
    qint32 scale;
    bool scaleUnreadable = false;
    bool cancelRequested = false;
    int gauge = -1; // -1 until something sets the bar
    QList<int> progressAtPumps;

    qint32 readScale() const
    {
        if (scaleUnreadable)
            throw EConvertError::notAnInteger(QStringLiteral("halt"));
        return scale;
    }
};

// What a handler does inside the pump of the play that is the key.
using PumpActions = QMap<int, std::function<void(Game &)>>;

// The run pumps in its first play and in every play with an action, and nowhere else.
QList<qint64> pumpPlaysOf(const PumpActions &actions)
{
    QList<qint64> plays{1};
    for (const int play : actions.keys()) {
        if (play != 1)
            plays << play;
    }
    return plays;
}

class TestPump {
public:
    TestPump(Game &game, const PumpActions &actions) : m_game(game), m_actions(actions), m_plays(pumpPlaysOf(actions))
    {}

    qint32 progressScale() const { return m_game.readScale(); }
    void showProgress(int progress) { m_game.gauge = progress; }
    bool pump(int progress)
    {
        showProgress(progress);
        m_game.progressAtPumps << progress;
        const int play = int(m_plays.at(m_pumps++));
        if (m_actions.contains(play))
            m_actions[play](m_game);
        return m_game.cancelRequested;
    }

private:
    Game &m_game;
    const PumpActions &m_actions;
    QList<qint64> m_plays;
    qsizetype m_pumps = 0;
};

// The rules of a run, one play after another, the bar set and the scale read in every
// play, and each field's hits counted by the single draw's hitCount on the tips as they
// are at that moment.
void playByTheRules(qint64 plays, Game &game, const PumpActions &actions)
{
    const QList<qint64> pumpPlays = pumpPlaysOf(actions);
    for (qint64 i = 1; i <= plays; ++i) {
        if (isBelowCreditLimit(game.balance))
            return;
        game.balance = saturatingAdd(game.balance, overdraftInterest(game.balance));
        game.gauge = gaugeProgress(i, game.readScale());
        if (pumpPlays.contains(i)) {
            game.progressAtPumps << game.gauge;
            if (actions.contains(int(i)))
                actions[int(i)](game);
            if (game.cancelRequested)
                return;
        }
        saturatingIncrement(game.statistics[GameStatistics::DrawsPlayed]);
        game.balance = saturatingAdd(game.balance, -DrawFee);
        NumberSet drawn;
        drawLongRunNumbers(game.generator, [&](quint64 number) { drawn.include(int(number)); });
        for (int g = 1; g <= FieldCount; ++g) {
            const int hits = hitCount(drawn, game.tips[g]);
            game.balance = saturatingAdd(game.balance, longRunPrize(hits));
            saturatingIncrement(game.statistics[GameStatistics::fieldsWithHits(hits)]);
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(PumpActions)

class TestLongRunLoop : public QObject {
    Q_OBJECT
private slots:
    void loopPlaysByTheRules_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<qint64>("plays");
        QTest::addColumn<qint32>("scale");
        QTest::addColumn<QList<quint32>>("script");
        QTest::addColumn<PumpActions>("actions");
        QTest::addColumn<quint32>("played");
        QTest::addColumn<qint32>("end");
        QTest::addColumn<QString>("error");

        const PumpActions none;
        QTest::newRow("fields with 6, 3, 4, 5, 2 and 0 hits")
            << 1000 << qint64(1) << 1 << scriptOf({FirstDraw}) << none << 1u << 112090 << QString();
        QTest::newRow("a second draw, without a pump, hits only field 6")
            << 1000 << qint64(2) << 2 << scriptOf({FirstDraw, SecondDraw}) << none << 2u << 212080 << QString();
        QTest::newRow("forty plays, one pump among them")
            << 1000 << qint64(40) << 40 << scriptOf({FirstDraw, SecondDraw, NoHitDraw, OneHitDraw}, 10)
            << PumpActions{{17, [](Game &) {}}} << 40u << 2111600 << QString();

        QTest::newRow("from 1000 without a prize to the credit limit")
            << 1000 << qint64(1000) << 1000 << scriptOf({NoHitDraw}, 150) << none << 149u << -10648 << QString();
        QTest::newRow("exactly at the limit plays once")
            << -10000 << qint64(5) << 5 << scriptOf({NoHitDraw}, 5) << none << 1u << -11010 << QString();
        // A scale of 0 would fail if it were read.
        QTest::newRow("below the limit plays nothing and reads no scale")
            << -10001 << qint64(5) << 0 << scriptOf({NoHitDraw}, 5) << none << 0u << -10001 << QString();

        // Blocks of plays that meet the top of the balance's range: each play adds its prizes
        // minus its fee and stops at the top.
        constexpr qint32 top = std::numeric_limits<qint32>::max();
        QTest::newRow("forty plays at the top")
            << top << qint64(40) << 40 << scriptOf({FirstDraw, SecondDraw, NoHitDraw, OneHitDraw}, 10) << none << 40u
            << top - 20 << QString();
        QTest::newRow("forty plays crossing the top")
            << top - 500000 << qint64(40) << 40 << scriptOf({NoHitDraw, OneHitDraw, SecondDraw, FirstDraw}, 10) << none
            << 40u << top << QString();
        QTest::newRow("a prize of 90 from just below the top, then no prizes")
            << top - 30 << qint64(5) << 5 << scriptOf({SecondDraw, SecondDraw, NoHitDraw, NoHitDraw, NoHitDraw}) << none
            << 5u << top - 30 << QString();

        const auto cancel = [](Game &game) { game.cancelRequested = true; };
        QTest::newRow("cancel in the first pump, in debt") << -1000 << qint64(10) << 10 << scriptOf({NoHitDraw}, 10)
                                                           << PumpActions{{1, cancel}} << 0u << -1100 << QString();
        QTest::newRow("cancel in the pump of play 3, in debt") << -1000 << qint64(10) << 10 << scriptOf({NoHitDraw}, 10)
                                                               << PumpActions{{3, cancel}} << 2u << -1354 << QString();

        QTest::newRow("field 1's tips changed in the pump of play 2")
            << 1000 << qint64(3) << 3 << scriptOf({FirstDraw}, 3)
            << PumpActions{{2, [](Game &game) { game.tips[1] = setOf(NoHitDraw); }}} << 3u << 134270 << QString();
        QTest::newRow("bonus in the pump of play 2")
            << 1000 << qint64(3) << 3 << scriptOf({NoHitDraw}, 3)
            << PumpActions{{2, [](Game &game) { game.balance = saturatingAdd(game.balance, BonusAmount); }}} << 3u
            << 100970 << QString();
        QTest::newRow("balance below the limit from the pump of play 2")
            << 1000 << qint64(5) << 5 << scriptOf({NoHitDraw}, 5)
            << PumpActions{{2, [](Game &game) { game.balance = -20000; }}} << 2u << -20010 << QString();
        QTest::newRow("counters and balance reset in the pump of play 2")
            << 1000 << qint64(3) << 3 << scriptOf({FirstDraw}, 3)
            << PumpActions{{2,
                            [](Game &game) {
                                game.statistics = GameStatistics();
                                game.balance = StartingBalance;
                            }}}
            << 2u << 223180 << QString();
        QTest::newRow("a single draw in the pump of play 2 takes the next numbers")
            << 1000 << qint64(3) << 3 << scriptOf({FirstDraw, SecondDraw, NoHitDraw, OneHitDraw})
            << PumpActions{{2, [](Game &game) { drawSixNumbers(game.generator); }}} << 3u << 112070 << QString();

        QTest::newRow("a new count in the first pump scales the bar")
            << 1000 << qint64(2) << 2 << scriptOf({NoHitDraw}, 2)
            << PumpActions{{1, [](Game &game) { game.scale = 8; }}} << 2u << 980 << QString();
        QTest::newRow("count unreadable after the pump of play 2")
            << -500 << qint64(5) << 5 << scriptOf({NoHitDraw}, 5)
            << PumpActions{{2, [](Game &game) { game.scaleUnreadable = true; }}} << 2u << -689
            << QStringLiteral("EConvertError");
        QTest::newRow("count 0 after the pump of play 2")
            << -500 << qint64(5) << 5 << scriptOf({NoHitDraw}, 5)
            << PumpActions{{2, [](Game &game) { game.scale = 0; }}} << 2u << -689 << QStringLiteral("EZeroDivide");
    }
    void loopPlaysByTheRules()
    {
        QFETCH(qint32, start);
        QFETCH(qint64, plays);
        QFETCH(qint32, scale);
        QFETCH(QList<quint32>, script);
        QFETCH(PumpActions, actions);
        QFETCH(quint32, played);
        QFETCH(qint32, end);
        QFETCH(QString, error);

        Game run(start, scale, script);
        TestPump pump(run, actions);
        const QString runError = errorOf([&] {
            playLongRunLoop(plays, LongRunGame{run.balance, run.statistics, run.tips}, run.generator, pump,
                            PumpAtPlays(pumpPlaysOf(actions)));
        });

        Game rules(start, scale, script);
        const QString rulesError = errorOf([&] { playByTheRules(plays, rules, actions); });

        QCOMPARE(runError, error);
        QCOMPARE(rulesError, error);
        QCOMPARE(run.statistics[GameStatistics::DrawsPlayed], played);
        QCOMPARE(rules.statistics[GameStatistics::DrawsPlayed], played);
        QCOMPARE(run.balance, end);
        QCOMPARE(rules.balance, end);
        for (int hits = 0; hits <= NumbersDrawn; ++hits) {
            const int counter = GameStatistics::fieldsWithHits(hits);
            QCOMPARE(run.statistics[counter], rules.statistics[counter]);
        }
        QCOMPARE(run.generator.position(), rules.generator.position());
        QCOMPARE(run.progressAtPumps, rules.progressAtPumps);
        QCOMPARE(run.gauge, rules.gauge);
    }
};

QTEST_GUILESS_MAIN(TestLongRunLoop)
#include "test_longrunloop.moc"
