// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun.h"
#include "game/money.h"
#include "game/longrunprogress.h"
#include "game/statistics.h"

#include <QtGlobal>

#include <chrono>
#include <concepts>

// What a long run needs from the window it runs in.
//   progressScale()  the play count that scales the progress bar, read afresh after every
//                    pump; may throw, as converting an unreadable count text does
//   pump(progress)   shows progress on the bar, lets everything pending run (which may
//                    change the game state, the tips and the generator) and says whether
//                    the run is to stop
//   showProgress(p)  shows p on the bar without pumping, when the run ends
template<class T>
concept LongRunPump = requires(T pump, int progress) {
    { pump.progressScale() } -> std::convertible_to<qint32>;
    { pump.pump(progress) } -> std::convertible_to<bool>;
    pump.showProgress(progress);
};

// The game state a long run plays on. Handlers running inside its pumps share it.
struct LongRunGame {
    qint32 &balance;
    GameStatistics &statistics;
    const TipSets &tips;
};

// Pumping the message queue costs as much as dozens of plays, so a run pumps
// in its first play and then whenever a millisecond has passed, which keeps
// the window as responsive as a pump per play. The clock is read only every
// so many plays.
class PumpPacer {
public:
    bool due(qint64 play)
    {
        if (play == 1)
            return restart();
        if ((play & (PlaysPerClockRead - 1)) != 0)
            return false;
        return Clock::now() - m_lastPump >= Interval && restart();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr qint64 PlaysPerClockRead = 64;
    static constexpr auto Interval = std::chrono::milliseconds(1);

    bool restart()
    {
        m_lastPump = Clock::now();
        return true;
    }

    Clock::time_point m_lastPump;
};

// Up to plays plays of the long run on game, drawing from sharedGenerator. Each play:
// stop below the credit limit; interest; read the scale, in the first play and in the
// first after each pump; pump when the pacer says so and stop if asked to; fee, draw,
// prizes and counts.
//
// Only a pump lets anything else see or change the game state, the tips or the
// generator, so between pumps the loop works on local copies, which stay in registers,
// and hands them back before every pump and before reading the scale, the steps that
// may throw, so that an error leaves the game as the plays before it made it. For the
// same reason the scale is read only in the play after a pump, and the bar, which no
// one sees between pumps, is set only before each pump and at the end, to the value
// the last play that got as far as the scale has worked out. An error in reading the
// scale comes in the first play, before the bar shows anything, or in the play after a
// pump, when the bar already shows that value.
template<class Rng, LongRunPump Pump, class Pacer = PumpPacer>
void playLongRunLoop(const qint64 plays, LongRunGame game, Rng &sharedGenerator, Pump &pump, Pacer pacer = {})
{
    Rng generator = sharedGenerator;
    qint32 balance = game.balance;
    PlayTally tally;
    PreparedTips tips;
    tips.prepare(game.tips);
    qint32 scale = 0;
    bool scaleStale = true;
    qint64 lastScaledPlay = 0;

    const auto handBack = [&] {
        sharedGenerator = generator;
        game.balance = balance;
        tally.addTo(game.statistics);
        tally = PlayTally();
    };
    const auto showProgressOf = [&](qint64 play) {
        if (play > 0)
            pump.showProgress(gaugeProgress(play, scale));
    };

    for (qint64 i = 1;; ++i) {
        if (isBelowCreditLimit(balance)) {
            lastScaledPlay = i - 1;
            break;
        }
        balance = saturatingAdd(balance, overdraftInterest(balance));
        if (scaleStale) {
            handBack();
            lastScaledPlay = i - 1;
            scale = pump.progressScale();
            // Worked out now only for its error: a scale of 0 fails in the play that
            // reads it, after its interest and before its fee.
            gaugeProgress(i, scale);
            scaleStale = false;
        }
        if (pacer.due(i)) {
            lastScaledPlay = i;
            const int progress = gaugeProgress(i, scale);
            handBack();
            const bool stop = pump.pump(progress);
            balance = game.balance;
            generator = sharedGenerator;
            tips.prepare(game.tips);
            scaleStale = true;
            if (stop)
                break;
        }
        balance = playLongRunDraw(balance, tips, tally, generator);
        if (i == plays) {
            lastScaledPlay = i;
            break;
        }
    }
    handBack();
    showProgressOf(lastScaledPlay);
}
