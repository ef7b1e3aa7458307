// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/pacer.h"
#include "game/longrun/progress.h"
#include "game/longrun/scoring.h"
#include "game/longrun/streams.h"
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
    LongRunPlayer(LongRunGame game, Streams &streams, Pump &pump, Pacer &pacer)
        : m_game(game), m_streams(streams), m_pump(pump), m_pacer(pacer), m_balance(game.balance)
    {
        m_tips.prepare(game.tips);
    }

    // Play i up to its fee: stop below the credit limit, interest, the scale in the first
    // play after a pump, and the pump when the pacer says so. False when the run ends here.
    bool beginPlay(qint64 i)
    {
        if (isBelowCreditLimit(m_balance))
            return false;
        m_balance = saturatingAdd(m_balance, overdraftInterest(m_balance));
        if (m_scaleStale)
            readScale(i);
        m_lastScaledPlay = i;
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

    // Plays first..last with every rule, drawing from rng. False when the run ended.
    template<class Rng>
    bool playStretch(qint64 first, qint64 last, Rng &rng)
    {
        for (qint64 i = first; i <= last;) {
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
            if (!beginPlay(i))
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

    const PreparedTips &tips() const { return m_tips; }
    // Counts the changes of the tips in pumps, so that work done ahead with older tips
    // can be told apart.
    int tipsGeneration() const { return m_tipsGeneration; }
    qint32 balance() const { return m_balance; }

    // Whether a summary of plays first..last may be worth having: none of them can pump,
    // and from a balance of 0 or more the summary's bound tells whether any can pay interest
    // or meet the credit limit (see commitStretch()).
    bool maySummarise(qint64 first, qint64 last) { return m_balance >= 0 && !m_pacer.mayPumpWithin(first, last); }

    // Plays first..last at once from what they add up to, if that is exact: no play among
    // them may pay interest, meet the credit limit, or pump; the top of the balance's
    // range follows from the highest running sum (see balanceAfterPlaysToTheTop()). The
    // summary's highest running sum is exact; its lowest may lie below the true one (never
    // above it). False, with nothing changed, when the plays must be played one at a time.
    template<class Summary>
    bool commitStretch(qint64 first, qint64 last, const Summary &summary)
    {
        constexpr qint64 top = std::numeric_limits<qint32>::max();
        // Below the top the balance after play j is S_j + min(b_0, top - max of S up to j),
        // never less than the lowest running sum plus min(b_0, top - the highest overall).
        if (!maySummarise(first, last) || summary.lowest + std::min<qint64>(m_balance, top - summary.highest) < 0)
            return false;
        // Play first meets no limit and pays no interest; its scale step comes now.
        if (m_scaleStale)
            readScale(first);
        m_balance = balanceAfterPlaysToTheTop(m_balance, summary.sum, summary.highest);
        m_tally.plays += quint64(last - first + 1);
        for (int h = 0; h <= NumbersDrawn; ++h)
            m_tally.fieldsWithHits[std::size_t(h)] += summary.fieldsWithHits[std::size_t(h)];
        m_lastScaledPlay = last;
        m_nextCandidate = m_pacer.nextCandidate(last + 1);
        return true;
    }

private:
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
        PreparedTips tips;
        tips.prepare(m_game.tips);
        if (!(tips == m_tips)) {
            m_tips = tips;
            ++m_tipsGeneration;
        }
        m_scaleStale = true;
        return !stop;
    }

    LongRunGame m_game;
    Streams &m_streams;
    Pump &m_pump;
    Pacer &m_pacer;
    qint32 m_balance;
    PlayTally m_tally;
    PreparedTips m_tips;
    int m_tipsGeneration = 0;
    qint32 m_scale = 0;
    bool m_scaleStale = true;
    qint64 m_nextCandidate = 1;
    qint64 m_lastScaledPlay = 0; // the last play whose scale step this run has made
    qint64 m_lastPumpPlay = 0;
};

// Up to plays plays of the long run on game, on one thread, chunk by chunk from streams.
template<class Streams, LongRunPump Pump, LongRunPacer Pacer>
void playLongRunStreams(const qint64 plays, LongRunGame game, Streams &streams, Pump &pump, Pacer &pacer)
{
    LongRunPlayer<Streams, Pump, Pacer> player(game, streams, pump, pacer);
    const qint64 chunkPlays = streams.chunkPlays();
    for (qint64 first = 1; first <= plays; first += chunkPlays) {
        const qint64 last = std::min(plays, first + (chunkPlays - 1));
        if (!player.playStretch(first, last, streams.forChunk((first - 1) / chunkPlays)))
            break;
    }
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
