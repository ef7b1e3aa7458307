// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"

#include <array>
#include <bit>

struct DrawnNumbers {
    NumberSet set;
    std::array<int, NumbersDrawn> inOrder{};
};

// Six distinct numbers 1..49, handed to onDrawn in the order drawn. A number already
// drawn is drawn again, each attempt taking a fresh value from the generator, so the
// sequence of generator calls is that of the game and a seeded or scripted generator
// gives reproducible draws. Numbers 1..49 fit one machine word, so the numbers drawn
// so far are one bit mask. (The long run draws its own way, with every pick from one
// value of its stream.)
template<class Rng, class OnDrawn>
inline void drawDistinctNumbers(Rng &rng, OnDrawn &&onDrawn)
{
    constexpr auto numberRange = quint32(HighestNumber - LowestNumber + 1);
    quint64 drawnOffsets = 0; // bit k: the number LowestNumber + k has been drawn
    for (int k = 0; k < NumbersDrawn; ++k) {
        quint32 offset;
        do
            offset = rng.below(numberRange);
        while ((drawnOffsets >> offset) & 1);
        drawnOffsets |= quint64(1) << offset;
        onDrawn(int(offset) + LowestNumber);
    }
}

template<class Rng>
DrawnNumbers drawSixNumbers(Rng &rng)
{
    DrawnNumbers drawn;
    int slot = 0;
    drawDistinctNumbers(rng, [&](int n) {
        drawn.set.include(n);
        drawn.inOrder[static_cast<std::size_t>(slot++)] = n;
    });
    return drawn;
}

// The numbers of 1..49 in both sets; members outside play never count as hits.
inline int hitCount(const NumberSet &drawn, const NumberSet &tips)
{
    return std::popcount(drawn.playMask() & tips.playMask());
}
