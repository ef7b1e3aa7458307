// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>
#include <concepts>

// When a run pumps. The loop asks due(play) in every play from nextCandidate(play) on;
// a run that hands whole stretches of plays to other threads asks mayPumpWithin(first,
// last) instead, and plays that stretch itself, asking due() again, only if it says yes.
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
        pacer.mayPumpWithin(play, play)
        } -> std::convertible_to<bool>;
};

// Pumping the message queue costs as much as dozens of plays, so a run pumps in its
// first play and then whenever a millisecond has passed, which keeps the window as
// responsive as a pump per play. The clock is read only every so many plays, and a run
// that commits plays from other threads pumps only between those stretches, which are
// short enough to keep to the millisecond.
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
    static constexpr bool mayPumpWithin(qint64, qint64) { return false; }

    using Clock = std::chrono::steady_clock;
    // When the next pump falls due, for a run that waits for other threads' work.
    Clock::time_point nextPumpTime() const { return m_lastPump + Interval; }

private:
    static constexpr auto Interval = std::chrono::milliseconds(1);

    bool restart()
    {
        m_lastPump = Clock::now();
        return true;
    }

    Clock::time_point m_lastPump;
};
