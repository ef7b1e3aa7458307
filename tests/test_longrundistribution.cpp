// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run against the long run written out play by play (longrunmodel.h), in
// distribution. An engine may draw a whole stretch of plays at once, from the outcome
// classes of one play, rather than each play's numbers; then no run of it can be held to
// the model draw for draw, but everything a player sees of runs must be distributed as
// the model's: the balance, the plays made and the seven hit counters. So each state
// below is played thousands of times through the engine, on the program's generator, and
// through the model, on a generator of its own, and the samples are compared.
//
// The checks, each passed when its p-value is at least Alpha = 0.001:
//   - where every run plays all its N plays (4 states): the hit counters' mean against
//     N·µ (Mahalanobis χ², 5 degrees) and their covariance against N·Σ (χ², 6 degrees),
//     with µ and Σ those of one play over all 13,983,816 draws (hitmoments.h), the
//     rarest classes added up (see merged());
//   - in every state (9): the final balance against the model's (Kolmogorov–Smirnov);
//   - where runs may end early (5 states): the plays made against the model's (χ² over
//     quantile bins).
// That is 22 checks, so an exact engine on fresh seeds fails one of them with a
// probability of about 2 %. The seeds are fixed: what passes once passes every time.
// Besides, every single run must keep the rules that hold for each (see brokenRule()).
//
// The engine draws every stretch of LeastWholePlays plays or more whole where no play in it
// can pay interest or meet the credit limit, so all but the states in debt go through its
// outcome classes and, at and near the top, its search for the highest running sum.
//
// The model plays some 4 million plays in all (about 0.7 µs a play in the release build,
// ten times that in the debug build), the engine some 30 million. Where the balance
// follows from the counters (far from the limits) the model plays fewer runs; at the top,
// where a fault moves the balance by a fee or so, it plays the most, and short ones.
#include "hitmoments.h"
#include "longrunfixture.h"
#include "longrunmodel.h"
#include "sampletests.h"
#include "tipsfixture.h"

#include "game/longrun/playlongrun.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

using HitMoments::Classes;
using LongRunModel::Game;
using SampleTests::Matrix;
using SampleTests::Vector;

constexpr qint32 Top = std::numeric_limits<qint32>::max();
constexpr double Alpha = 0.001;
// Runs of a few thousand plays, which the model can keep up with, still take their stretches
// whole where the balance allows: from 320 € on, rather than from the game's 81,920 €.
constexpr qint64 LeastWholePlays = 32;

using Field = std::array<int, NumbersPerField>;

// Every play hits all six fields alike: the counters move six at a time.
constexpr Field AlikeField{4, 9, 17, 28, 36, 45};
TipSets alikeTips()
{
    return tipsOf({AlikeField, AlikeField, AlikeField, AlikeField, AlikeField, AlikeField});
}

// No number in two fields.
TipSets disjointTips()
{
    std::array<Field, FieldCount> fields{};
    for (int g = 0; g < FieldCount; ++g) {
        for (int k = 0; k < NumbersPerField; ++k)
            fields[std::size_t(g)][std::size_t(k)] = NumbersPerField * g + k + 1;
    }
    return tipsOf(fields);
}

// Every ticked number in exactly two fields: field g holds the threes g and g + 1 of six
// threes in a ring (1–3, 4–6, …, 16–18).
TipSets pairedTips()
{
    std::array<Field, FieldCount> fields{};
    for (int g = 0; g < FieldCount; ++g) {
        for (int k = 0; k < NumbersPerField; ++k)
            fields[std::size_t(g)][std::size_t(k)] = (3 * g + k) % 18 + 1;
    }
    return tipsOf(fields);
}

// Neighbouring fields share two numbers, the others none: field g holds 4g − 3 … 4g + 2.
TipSets overlappingTips()
{
    std::array<Field, FieldCount> fields{};
    for (int g = 0; g < FieldCount; ++g) {
        for (int k = 0; k < NumbersPerField; ++k)
            fields[std::size_t(g)][std::size_t(k)] = 4 * g + k + 1;
    }
    return tipsOf(fields);
}

// The alike tips after a handler has moved two ticks in each field but the first: the
// fields then share four numbers.
TipSets swappedTicks()
{
    TipSets tips = alikeTips();
    for (int g = 2; g <= FieldCount; ++g) {
        tips[g].exclude(AlikeField[0]);
        tips[g].exclude(AlikeField[1]);
        tips[g].include(10 + g);
        tips[g].include(20 + g);
    }
    return tips;
}

struct State {
    qint32 start = 0;
    qint64 plays = 0;
    TipSets tips{};
    qint64 changeAt = 0; // the play in whose pump a handler sets changedTips (0: none)
    TipSets changedTips{};
    qint64 cancelAt = 0; // the play in whose pump a handler cancels the run (0: none)
    int engineRuns = 0;
    int modelRuns = 0;
    quint64 seed = 0;
    bool playsAll = false; // no run can end early
    // No run comes near 0 € or the top, so that prizes and fees are all that moves the balance.
    bool farFromLimits = false;
};

// What a player sees of a run.
struct Outcome {
    qint64 balance = 0;
    qint64 plays = 0;
    Vector fieldsWithHits; // by hits 0..6
};

Outcome outcomeOf(qint32 balance, const GameStatistics &statistics)
{
    Outcome outcome{balance, qint64(statistics[GameStatistics::DrawsPlayed]), Vector(Classes)};
    for (int h = 0; h < Classes; ++h)
        outcome.fieldsWithHits[std::size_t(h)] = double(statistics[GameStatistics::fieldsWithHits(h)]);
    return outcome;
}

// The first play pumps, and every play a handler acts in.
QList<qint64> pumpPlaysOf(const State &state)
{
    QList<qint64> plays{1};
    for (const qint64 play : {state.changeAt, state.cancelAt}) {
        if (play > 1)
            plays << play;
    }
    std::sort(plays.begin(), plays.end());
    return plays;
}

// The window of one engine run: the count text holds the run's length, and the handlers
// act in the pumps of the state's plays. The pacer pumps in exactly those plays, so the
// n-th pump is the n-th of them.
class StatePump {
public:
    StatePump(const State &state, TipSets &tips, QList<qint64> plays)
        : m_state(state), m_tips(tips), m_plays(std::move(plays))
    {}

    qint32 progressScale() const { return qint32(m_state.plays); }
    void showProgress(int) {}
    bool pump(int)
    {
        const qint64 play = m_plays.value(m_pumps++, -1);
        if (play == m_state.changeAt)
            m_tips = m_state.changedTips;
        return play == m_state.cancelAt;
    }

private:
    const State &m_state;
    TipSets &m_tips;
    QList<qint64> m_plays;
    qsizetype m_pumps = 0;
};

std::vector<Outcome> runEngine(const State &state)
{
    WyRand generator(state.seed);
    const QList<qint64> pumpPlays = pumpPlaysOf(state);
    std::vector<Outcome> outcomes;
    for (int run = 0; run < state.engineRuns; ++run) {
        qint32 balance = state.start;
        GameStatistics statistics;
        TipSets tips = state.tips;
        StatePump pump(state, tips, pumpPlays);
        playLongRun(LongRunGame{balance, statistics, tips}, state.plays, generator, pump, PumpAtPlays(pumpPlays),
                    LeastWholePlays);
        outcomes.push_back(outcomeOf(balance, statistics));
    }
    return outcomes;
}

std::vector<Outcome> runModel(const State &state)
{
    WyRand generator(splitMix64Finalise(state.seed));
    std::vector<Outcome> outcomes;
    for (int run = 0; run < state.modelRuns; ++run) {
        Game game;
        game.balance = state.start;
        game.tips = state.tips;
        game.scale = qint32(state.plays);
        LongRunModel::playLongRun(state.plays, game, generator, [&](qint64 play, Game &inPump) {
            if (play == state.changeAt)
                inPump.tips = state.changedTips;
            if (play == state.cancelAt)
                inPump.cancelRequested = true;
        });
        outcomes.push_back(outcomeOf(game.balance, game.statistics));
    }
    return outcomes;
}

// The counters of the fields with 1..6 hits: with those of 0 hits they add up to six a
// play, so one of the seven must go for their covariance to be invertible.
constexpr int Dimensions = Classes - 1;

// The mean and covariance of a run's counters of 1..6 hits: its plays are independent,
// so the moments of its stretches with the same tips add up.
std::pair<Vector, Matrix> expectedCounters(const State &state)
{
    std::vector<std::pair<qint64, TipSets>> stretches{{state.plays, state.tips}};
    if (state.changeAt > 0)
        stretches = {{state.changeAt - 1, state.tips}, {state.plays - state.changeAt + 1, state.changedTips}};
    Vector mean(Dimensions, 0.0);
    Matrix covariance(Dimensions, Vector(Dimensions, 0.0));
    for (const auto &[plays, tips] : stretches) {
        const HitMoments::Moments &one = HitMoments::momentsFor(tips);
        for (std::size_t k = 0; k < Dimensions; ++k) {
            mean[k] += double(plays) * one.mean[k + 1];
            for (std::size_t l = 0; l < Dimensions; ++l)
                covariance[k][l] += double(plays) * one.covariance[k + 1][l + 1];
        }
    }
    return {mean, covariance};
}

std::vector<Vector> countersOf(const std::vector<Outcome> &outcomes)
{
    std::vector<Vector> counters;
    counters.reserve(outcomes.size());
    for (const Outcome &outcome : outcomes)
        counters.emplace_back(outcome.fieldsWithHits.begin() + 1, outcome.fieldsWithHits.end());
    return counters;
}

// The counters with those of the most hits added up, from kept on: a class that comes
// only a few times in all runs is far from normal, and the χ² tests assume it is close.
// Six hits come about once in thousands of runs, and with alike fields six at a time: kept
// apart, three such plays, which an exact engine makes in one of about 800 samples here,
// would fail the mean. Their moments follow by the same sums.
Vector merged(const Vector &counters, std::size_t kept)
{
    Vector m(counters.begin(), counters.begin() + qsizetype(kept));
    for (std::size_t k = kept; k < counters.size(); ++k)
        m[kept - 1] += counters[k];
    return m;
}

Matrix merged(const Matrix &covariance, std::size_t kept)
{
    Matrix rows;
    rows.reserve(covariance.size());
    for (const Vector &row : covariance)
        rows.push_back(merged(row, kept));
    Matrix m;
    m.reserve(kept);
    for (std::size_t l = 0; l < kept; ++l) {
        Vector column;
        column.reserve(rows.size());
        for (const Vector &row : rows)
            column.push_back(row[l]);
        m.push_back(merged(column, kept));
    }
    return m;
}

std::vector<Vector> mergedSample(const std::vector<Vector> &sample, std::size_t kept)
{
    std::vector<Vector> m;
    m.reserve(sample.size());
    for (const Vector &counters : sample)
        m.push_back(merged(counters, kept));
    return m;
}

// The mean test takes the counters of 1, 2, 3, 4 and of 5 or 6 hits. The covariance test
// takes those of 1, 2 and 3 or more: it estimates the fourth moments of the counters from
// the runs themselves (see covarianceTest()), which needs a class to come often in every
// run. On the exact engine, with 1..6 apart it gave p < 10⁻⁹ at once, and with 4..6 added
// up p < 10⁻³ twice in 160 tests. As it is, over 100 other seeds of each of the four
// states, the 800 p-values lay below 0.05, 0.01 and 0.001 in 37, 9 and 1 of them, as
// uniform ones would (40, 8 and 0.8).
constexpr std::size_t KeptForMean = 5;
constexpr std::size_t KeptForCovariance = 3;

std::vector<qint64> balancesOf(const std::vector<Outcome> &outcomes)
{
    std::vector<qint64> balances;
    balances.reserve(outcomes.size());
    for (const Outcome &outcome : outcomes)
        balances.push_back(outcome.balance);
    return balances;
}

std::vector<qint64> playsOf(const std::vector<Outcome> &outcomes)
{
    std::vector<qint64> plays;
    plays.reserve(outcomes.size());
    for (const Outcome &outcome : outcomes)
        plays.push_back(outcome.plays);
    return plays;
}

// What holds for every single run: no more plays than asked, all of them where no run
// can end early, and six fields counted in each. Far from the limits, moreover, the
// balance is the start plus the prizes less the fees, which the counters tell: a slip of
// a fee in a stretch, far too small beside the spread of the balances for a two-sample
// test, shows here in every run.
QString brokenRule(const State &state, const std::vector<Outcome> &outcomes)
{
    for (const Outcome &outcome : outcomes) {
        if (state.farFromLimits) {
            qint64 balance = state.start - LongRunModel::Fee * outcome.plays;
            for (int h = 0; h < Classes; ++h)
                balance += LongRunModel::prizeFor(h) * qint64(outcome.fieldsWithHits[std::size_t(h)]);
            if (outcome.balance != balance)
                return QStringLiteral("a run ended on %1 €, its counters make %2 €").arg(outcome.balance).arg(balance);
        }
        double fields = 0;
        for (const double count : outcome.fieldsWithHits)
            fields += count;
        if (outcome.plays > state.plays || (state.playsAll && outcome.plays != state.plays))
            return QStringLiteral("a run made %1 of %2 plays").arg(outcome.plays).arg(state.plays);
        if (fields != double(FieldCount * outcome.plays))
            return QStringLiteral("a run of %1 plays counted %2 fields").arg(outcome.plays).arg(fields);
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(State)

class TestLongRunDistribution : public QObject {
    Q_OBJECT
private slots:
    // The enumeration the counters are held to, against what is known of it in closed
    // form: each field's hits are hypergeometric whatever the other fields hold, the
    // counters add up to six (so each row of Σ adds up to 0), and alike fields hit
    // together, six times one multinomial trial.
    void enumerationHasTheClosedForms_data()
    {
        QTest::addColumn<TipSets>("tips");
        QTest::addColumn<bool>("alike");
        QTest::newRow("all fields alike") << alikeTips() << true;
        QTest::newRow("disjoint fields") << disjointTips() << false;
        QTest::newRow("every number in two fields") << pairedTips() << false;
        QTest::newRow("overlapping fields") << overlappingTips() << false;
    }
    void enumerationHasTheClosedForms()
    {
        QFETCH(TipSets, tips);
        QFETCH(bool, alike);
        const std::vector<qint64> draws = HitMoments::drawsByFieldHits(HitMoments::lanesOf(tips));
        qint64 total = 0;
        for (const qint64 weight : draws)
            total += weight;
        QCOMPARE(total, HitMoments::AllDraws);

        const auto choose = [](int n, int k) {
            double c = 1;
            for (int i = 1; i <= k; ++i)
                c = c * (n - k + i) / i;
            return c;
        };
        const HitMoments::Moments &moments = HitMoments::momentsFor(tips);
        for (std::size_t h = 0; h < Classes; ++h) {
            const double p = choose(NumbersPerField, int(h))
                * choose(HighestNumber - NumbersPerField, NumbersDrawn - int(h)) / double(HitMoments::AllDraws);
            QVERIFY(std::abs(moments.mean[h] - FieldCount * p) <= 1e-12);
            double row = 0;
            for (std::size_t l = 0; l < Classes; ++l) {
                row += moments.covariance[h][l];
                if (alike) {
                    const double pl = choose(NumbersPerField, int(l))
                        * choose(HighestNumber - NumbersPerField, NumbersDrawn - int(l)) / double(HitMoments::AllDraws);
                    const double expected = FieldCount * FieldCount * ((h == l ? p : 0) - p * pl);
                    QVERIFY(std::abs(moments.covariance[h][l] - expected) <= 1e-12);
                }
            }
            QVERIFY(std::abs(row) <= 1e-12);
        }
    }

    void runsAreDistributedAsTheModel_data()
    {
        QTest::addColumn<State>("state");
        // From 10,000,000 € no run comes near 0 € or the top.
        QTest::newRow("far from the limits") << State{.start = 10000000,
                                                      .plays = 5000,
                                                      .tips = disjointTips(),
                                                      .engineRuns = 2000,
                                                      .modelRuns = 100,
                                                      .seed = 1,
                                                      .playsAll = true,
                                                      .farFromLimits = true};
        // The balance is the top less how far the running sum fell from its highest.
        QTest::newRow("at the top") << State{.start = Top,
                                             .plays = 500,
                                             .tips = overlappingTips(),
                                             .engineRuns = 8000,
                                             .modelRuns = 3000,
                                             .seed = 2,
                                             .playsAll = true};
        // 3000 € below the top, some 400 plays' mean gain: most runs meet it, at different plays.
        QTest::newRow("crossing the top") << State{.start = Top - 3000,
                                                   .plays = 1000,
                                                   .tips = alikeTips(),
                                                   .engineRuns = 2000,
                                                   .modelRuns = 500,
                                                   .seed = 3,
                                                   .playsAll = true};
        // Some runs go to the credit limit, most leave the region near 0 € for good.
        QTest::newRow("from 1000 €") << State{
            .start = 1000, .plays = 1000, .tips = pairedTips(), .engineRuns = 2000, .modelRuns = 500, .seed = 4};
        // Interest from the first play that goes below 0, and the credit limit soon after.
        QTest::newRow("from 0 €") << State{
            .start = 0, .plays = 200, .tips = disjointTips(), .engineRuns = 3000, .modelRuns = 3000, .seed = 5};
        QTest::newRow("from -500 €") << State{
            .start = -500, .plays = 200, .tips = overlappingTips(), .engineRuns = 3000, .modelRuns = 3000, .seed = 6};
        // Two plays to the credit limit unless a prize comes first.
        QTest::newRow("from -9000 €") << State{
            .start = -9000, .plays = 200, .tips = alikeTips(), .engineRuns = 3000, .modelRuns = 3000, .seed = 7};
        // The handler in the pump of play 2000 moves ticks: the plays from there on score
        // with the new tips.
        QTest::newRow("tips changed in a pump") << State{.start = 10000000,
                                                         .plays = 5000,
                                                         .tips = alikeTips(),
                                                         .changeAt = 2000,
                                                         .changedTips = swappedTicks(),
                                                         .engineRuns = 2000,
                                                         .modelRuns = 100,
                                                         .seed = 8,
                                                         .playsAll = true,
                                                         .farFromLimits = true};
        // Cancelled in the pump of play 12, in debt: that play's interest is charged, its
        // fee is not.
        QTest::newRow("cancelled in debt") << State{.start = -300,
                                                    .plays = 200,
                                                    .tips = pairedTips(),
                                                    .cancelAt = 12,
                                                    .engineRuns = 4000,
                                                    .modelRuns = 4000,
                                                    .seed = 9};
    }
    void runsAreDistributedAsTheModel()
    {
        QFETCH(State, state);
        const std::vector<Outcome> engine = runEngine(state);
        const std::vector<Outcome> model = runModel(state);
        const QString engineBroke = brokenRule(state, engine);
        QVERIFY2(engineBroke.isEmpty(), qPrintable(QStringLiteral("engine: ") + engineBroke));
        const QString modelBroke = brokenRule(state, model);
        QVERIFY2(modelBroke.isEmpty(), qPrintable(QStringLiteral("model: ") + modelBroke));

        QList<std::pair<QString, double>> checks;
        if (state.playsAll) {
            const auto [mean, covariance] = expectedCounters(state);
            const std::vector<Vector> counters = countersOf(engine);
            const std::optional<double> meanP = SampleTests::meanTest(
                mergedSample(counters, KeptForMean), merged(mean, KeptForMean), merged(covariance, KeptForMean));
            const std::optional<double> covarianceP = SampleTests::covarianceTest(
                mergedSample(counters, KeptForCovariance), merged(mean, KeptForCovariance),
                merged(covariance, KeptForCovariance));
            QVERIFY2(meanP && covarianceP, "a covariance is not positive definite");
            checks << std::pair(QStringLiteral("counters' mean against N·µ"), *meanP)
                   << std::pair(QStringLiteral("counters' covariance against N·Σ"), *covarianceP);
        }
        checks << std::pair(QStringLiteral("balance against the model's"),
                            SampleTests::kolmogorovSmirnov(balancesOf(engine), balancesOf(model)));
        if (!state.playsAll)
            checks << std::pair(QStringLiteral("plays against the model's"),
                                SampleTests::quantileBinsChiSquare(playsOf(engine), playsOf(model)));

        QStringList report;
        for (const auto &[name, p] : checks)
            report << QStringLiteral("%1 p = %2").arg(name).arg(p, 0, 'g', 3);
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(report.join(QStringLiteral(", "))));
        for (const auto &[name, p] : checks)
            QVERIFY2(p >= Alpha, qPrintable(QStringLiteral("%1: p = %2 < %3").arg(name).arg(p).arg(Alpha)));
    }
};

QTEST_GUILESS_MAIN(TestLongRunDistribution)
#include "test_longrundistribution.moc"
