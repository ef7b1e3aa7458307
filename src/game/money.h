// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <limits>

// Amounts are whole euros.
inline constexpr qint32 StartingBalance = 1000;
inline constexpr qint32 CreditLimit = -10000; // a balance below it blocks play; the limit itself does not
inline constexpr qint32 DrawFee = 10;
inline constexpr qint32 BonusAmount = 100000;

constexpr bool isBelowCreditLimit(qint32 balance)
{
    return balance < CreditLimit;
}

// Every amount added to or taken from the balance goes through here, but where the long
// run adds up a stretch of plays at once: far from every limit, or where the stretch may
// meet the top of the range, by a closed form of this same saturation. Only the start of a
// game, the reset and the load of the save file set it outright. Long runs and hand-edited
// save files can push the balance past the 32-bit range, and a wrap would turn a fortune
// into a debt.
constexpr qint32 saturatingAdd(qint32 balance, qint64 amount)
{
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    // Compared against the headroom so that no sum is formed that could overflow 64 bits.
    if (amount > qint64(highest) - balance)
        return highest;
    if (amount < qint64(lowest) - balance)
        return lowest;
    return qint32(balance + amount);
}

// The statistics counters stop at their maximum instead of starting again from zero.
constexpr void saturatingIncrement(quint64 &counter)
{
    if (counter != std::numeric_limits<quint64>::max())
        ++counter;
}

// Adds a whole stretch of counts at once; counts only go up, so this stops
// where counting them one by one would.
constexpr void saturatingAddCount(quint64 &counter, quint64 amount)
{
    constexpr quint64 highest = std::numeric_limits<quint64>::max();
    counter = amount > highest - counter ? highest : counter + amount;
}

// balance / 10 to the nearest integer, an exact half to the even neighbour. Integer
// arithmetic keeps it exact for every 32-bit balance, where a float detour could not.
constexpr qint32 tenthRoundedHalfEven(qint32 balance)
{
    constexpr qint32 divisor = 10;
    constexpr qint32 half = divisor / 2;
    qint32 quotient = balance / divisor;        // truncated towards zero
    const qint32 remainder = balance % divisor; // carries the sign of balance
    const qint32 awayFromZero = balance < 0 ? -1 : 1;
    const qint32 distance = remainder < 0 ? -remainder : remainder;
    if (distance > half || (distance == half && quotient % 2 != 0))
        quotient += awayFromZero;
    return quotient;
}

// Interest is negative or zero, and charged only on a negative balance.
constexpr qint32 overdraftInterest(qint32 balance)
{
    return balance < 0 ? tenthRoundedHalfEven(balance) : 0;
}

// 10 to the power of the hits, from three hits on, by hits 0..6. Tables rather
// than arithmetic, from which the long run builds its lookup tables at compile time.
inline constexpr std::array<qint32, 7> SingleDrawPrizes{0, 0, 0, 1000, 10000, 100000, 1000000};
// The long run pays a tenth of the single draw's prize.
inline constexpr std::array<qint32, 7> LongRunPrizes{0, 0, 0, 100, 1000, 10000, 100000};

constexpr qint32 singleDrawPrize(int hits)
{
    return SingleDrawPrizes[std::size_t(hits)];
}

constexpr qint32 longRunPrize(int hits)
{
    return LongRunPrizes[std::size_t(hits)];
}
