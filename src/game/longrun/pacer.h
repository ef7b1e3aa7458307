// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>
#include <concepts>
#include <limits>

// When a run pumps.
//   due(play)            whether play pumps. The run asks it at every play from
//                        nextCandidate() on while it plays one at a time, and at the start
//                        of every stretch that it draws whole.
//   nextCandidate(play)  the first play from play on that the run must ask about when
//                        playing one at a time.
//   nextFixedPump(play)  the first play from play on that may pump whatever the clock says;
//                        a stretch drawn whole ends before it.
template<class T>
concept LongRunPacer = requires(T pacer, qint64 play)
{
    {
        pacer.due(play)
        } -> std::convertible_to<bool>;
    {
        pacer.nextCandidate(play)
        } -> std::convertible_to<qint64>;
    {
        pacer.nextFixedPump(play)
        } -> std::convertible_to<qint64>;
};

// Pumping the message queue costs as much as dozens of plays, so a run pumps in its
// first play and then whenever a millisecond has passed, which keeps the window as
// responsive as a pump per play. Played one at a time, the clock is read only every so
// many plays; a stretch drawn whole takes microseconds, so the clock is read before each.
class PumpPacer {
public:
    static constexpr qint64 PlaysPerClockRead = 256;

    bool due(qint64 play)
    {
        if (play == 1)
            return restart();
        return Clock::now() - m_lastPump >= Interval && restart();
    }
    static constexpr qint64 nextCandidate(qint64 play)
    {
        return (play + PlaysPerClockRead - 2) / PlaysPerClockRead * PlaysPerClockRead + 1;
    }
    static constexpr qint64 nextFixedPump(qint64) { return std::numeric_limits<qint64>::max(); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto Interval = std::chrono::milliseconds(1);

    bool restart()
    {
        m_lastPump = Clock::now();
        return true;
    }

    Clock::time_point m_lastPump;
};
