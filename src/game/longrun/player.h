// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/pacer.h"
#include "game/longrun/progress.h"
#include "game/longrun/scoring.h"
#include "game/longrun/streams.h"
#include "game/longrun/wholestretch.h"
#include "game/money.h"
#include "game/statistics.h"

#include <QtGlobal>

#include <algorithm>
#include <concepts>

// What a long run needs from the window it runs in.
//   progressScale()  the play count that scales the progress bar, read afresh after every
//                    pump; may throw, as converting an unreadable count text does
//   pump(progress)   shows progress on the bar, lets everything pending run (which may
//                    change the game state, the tips and the generator) and says whether
//                    the run is to stop
//   showProgress(p)  shows p on the bar without pumping, when the run ends
template<class T>
concept LongRunPump = requires(T pump, int progress)
{
    {
        pump.progressScale()
        } -> std::convertible_to<qint32>;
    {
        pump.pump(progress)
        } -> std::convertible_to<bool>;
    pump.showProgress(progress);
};

// The game state a long run plays on. Handlers running inside its pumps share it.
struct LongRunGame {
    qint32 &balance;
    GameStatistics &statistics;
    const TipSets &tips;
};

// Only the program's own generator draws stretches whole; a test's script decides every
// play's numbers, so its plays are played one at a time.
template<class Rng>
concept DrawsStretchesWhole = std::same_as<Rng, WyRand>;

// The steps of a long run over its plays, one at a time or a stretch at once, on local
// copies of the balance, the counters and the generator.
//
// Only a pump lets anything else see or change the game state, the tips or the
// generator, so between pumps the player works on local copies, which stay in
// registers, and hands them back before every pump and before reading the scale, the
// steps that may throw, so that an error leaves the game as the plays before it made
// it. For the same reason the scale is read only in the play after a pump, and the bar,
// which no one sees between pumps, is set only before each pump and at the end.
template<class Streams, LongRunPump Pump, LongRunPacer Pacer>
class LongRunPlayer {
public:
    LongRunPlayer(LongRunGame game, Streams &streams, Pump &pump, Pacer &pacer,
                  qint64 leastWholePlays = WholeStretches::LeastPlays)
        : m_game(game),
          m_streams(streams),
          m_pump(pump),
          m_pacer(pacer),
          m_leastWholePlays(leastWholePlays),
          m_balance(game.balance)
    {
        m_tips.prepare(game.tips);
    }

    // Plays first..last with every rule. False when the run ended.
    bool play(qint64 first, qint64 last)
    {
        auto &rng = m_streams.generator();
        for (qint64 i = first; i <= last;) {
            if constexpr (DrawsStretchesWhole<std::remove_reference_t<decltype(rng)>>) {
                const qint64 wholeEnd = wholeStretchEnd(i, last);
                if (wholeEnd >= i && !m_pacer.due(i)) {
                    playWhole(i, wholeEnd, rng);
                    i = wholeEnd + 1;
                    continue;
                }
                if (wholeEnd >= i) {
                    // This play pumps: its interest is none, as the balance is not negative.
                    if (!beginPlay(i, PumpNow))
                        return false;
                    finishPlay(rng);
                    ++i;
                    continue;
                }
            }
            if (!m_scaleStale && i < m_nextCandidate) {
                const qint64 blockEnd = std::min({last, m_nextCandidate - 1, i + PlaysPerPackedCount - 1});
                const qint64 block = blockEnd - i + 1;
                if (isFarFromLimits(m_balance, block)) {
                    m_balance = qint32(m_balance + playFarFromLimits(int(block), m_tips, m_tally, rng));
                    m_lastScaledPlay = blockEnd;
                    i = blockEnd + 1;
                    continue;
                }
                if (paysNoInterest(m_balance, block)) {
                    m_balance = playToTheTop(int(block), m_balance, m_tips, m_tally, rng);
                    m_lastScaledPlay = blockEnd;
                    i = blockEnd + 1;
                    continue;
                }
            }
            if (!beginPlay(i, AskPacer))
                return false;
            finishPlay(rng);
            ++i;
        }
        return true;
    }

    // Hands everything back and sets the bar to what the last play's scale step worked
    // out, unless a pump came after it: the handlers inside that pump may have set the
    // bar themselves (a nested run does), and no step of this run has set it since.
    void finish()
    {
        handBack();
        if (m_lastScaledPlay > m_lastPumpPlay)
            m_pump.showProgress(gaugeProgress(m_lastScaledPlay, m_scale));
    }

private:
    enum PumpChoice { AskPacer, PumpNow };

    // Play i up to its fee: stop below the credit limit, interest, the scale in the first
    // play after a pump, and the pump. False when the run ends here.
    bool beginPlay(qint64 i, PumpChoice choice)
    {
        if (isBelowCreditLimit(m_balance))
            return false;
        m_balance = saturatingAdd(m_balance, overdraftInterest(m_balance));
        if (m_scaleStale)
            readScale(i);
        m_lastScaledPlay = i;
        if (choice == PumpNow)
            return pumpIn(i);
        if (i >= m_nextCandidate) {
            m_nextCandidate = m_pacer.nextCandidate(i + 1);
            if (m_pacer.due(i))
                return pumpIn(i);
        }
        return true;
    }

    // The rest of a play that beginPlay() let go on: fee, draw, prizes and counts.
    template<class Rng>
    void finishPlay(Rng &rng)
    {
        m_balance = playLongRunDraw(m_balance, m_tips, m_tally, rng);
    }

    // The last play of a stretch from i that may be drawn whole, or i − 1 where none may:
    // no play in it may pay interest or meet the credit limit (the balance falls by at
    // most a fee a play), none may be a fixed pump, and it must be long enough to pay.
    qint64 wholeStretchEnd(qint64 i, qint64 last)
    {
        if (m_balance < 0)
            return i - 1;
        const qint64 end = std::min({last, m_pacer.nextFixedPump(i) - 1, i + m_balance / MostPlayLoss});
        return end - i + 1 >= m_leastWholePlays ? end : i - 1;
    }

    // Plays first..last at once. Play first pays no interest, so its scale step may come
    // before it as well as inside it.
    template<class Rng>
    void playWhole(qint64 first, qint64 last, Rng &rng)
    {
        if (m_scaleStale)
            readScale(first);
        m_whole.prepare(m_tips);
        m_balance = m_whole.play(last - first + 1, m_balance, m_tally, rng);
        m_lastScaledPlay = last;
        m_nextCandidate = m_pacer.nextCandidate(last + 1);
    }

    void handBack()
    {
        m_streams.handBack();
        m_game.balance = m_balance;
        m_tally.addTo(m_game.statistics);
        m_tally = PlayTally();
    }

    void readScale(qint64 i)
    {
        handBack();
        m_scale = m_pump.progressScale();
        // Worked out now only for its error: a scale of 0 fails in the play that reads it,
        // after its interest and before its fee.
        gaugeProgress(i, m_scale);
        m_scaleStale = false;
    }

    bool pumpIn(qint64 i)
    {
        const int progress = gaugeProgress(i, m_scale);
        handBack();
        m_lastPumpPlay = i;
        const bool stop = m_pump.pump(progress);
        m_balance = m_game.balance;
        m_streams.takeBack();
        m_tips.prepare(m_game.tips);
        m_scaleStale = true;
        return !stop;
    }

    LongRunGame m_game;
    Streams &m_streams;
    Pump &m_pump;
    Pacer &m_pacer;
    qint64 m_leastWholePlays;
    qint32 m_balance;
    PlayTally m_tally;
    PreparedTips m_tips;
    WholeStretches m_whole;
    qint32 m_scale = 0;
    bool m_scaleStale = true;
    qint64 m_nextCandidate = 1;
    qint64 m_lastScaledPlay = 0; // the last play whose scale step this run has made
    qint64 m_lastPumpPlay = 0;
};

// Up to plays plays of the long run on game, drawing from streams; stretches of at least
// leastWholePlays plays may be drawn whole.
template<class Streams, LongRunPump Pump, LongRunPacer Pacer>
void playLongRunStreams(const qint64 plays, LongRunGame game, Streams &streams, Pump &pump, Pacer &pacer,
                        qint64 leastWholePlays = WholeStretches::LeastPlays)
{
    LongRunPlayer<Streams, Pump, Pacer> player(game, streams, pump, pacer, leastWholePlays);
    player.play(1, plays);
    player.finish();
}

// Up to plays plays of the long run on game, drawing every play from sharedGenerator,
// which the handlers inside the pumps draw from too (a test's script, for one).
template<class Rng, LongRunPump Pump, LongRunPacer Pacer = PumpPacer>
void playLongRunLoop(const qint64 plays, LongRunGame game, Rng &sharedGenerator, Pump &pump, Pacer pacer = {})
{
    SharedStream<Rng> streams(sharedGenerator);
    playLongRunStreams(plays, game, streams, pump, pacer);
}
