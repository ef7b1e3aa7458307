// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"

#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <utility>

// The compilers' 128-bit integer for the high half of a 64 × 64-bit product. ISO C++
// has none; __extension__ tells -Wpedantic that we know. (Declared alike where needed.)
__extension__ typedef unsigned __int128 UInt128;

// Floyd's subset algorithm: for range j = Highest − Count + 1 … Highest, pick t in 1..j
// and take t, or j itself when t is already taken. Every Count-subset of 1..Highest comes
// out equally often over all combinations of picks, and no pick is ever drawn again.
//
// All picks come from one 64-bit value x: the high half of x · Range₁ is the first pick,
// its low half times Range₂ gives the second, and so on. Together the picks are the
// mixed-radix digits of ⌊x · P / 2⁶⁴⌋, P the product of the ranges, which Lemire's method
// makes exactly uniform by drawing x again when the low half of x · P is below 2⁶⁴ mod P.
template<int Highest, int Count>
struct FloydSubset {
    static_assert(Highest < 64 && Count >= 1 && Count <= Highest, "the taken numbers are bits of one word");

    static constexpr int FirstRange = Highest - Count + 1;

    static constexpr quint64 rangeProduct()
    {
        quint64 product = 1;
        for (int step = 0; step < Count; ++step)
            product *= quint64(FirstRange + step);
        return product;
    }
    static constexpr quint64 RangeProduct = rangeProduct();
    static constexpr quint64 RejectedBelow = (0 - RangeProduct) % RangeProduct; // 2⁶⁴ mod P

    // False for the few values (2⁶⁴ mod P of all 2⁶⁴; for 6 of 49 about one in 14.5 thousand
    // million) that would make some subsets more likely than others; they are drawn again.
    static constexpr bool accepts(quint64 value) { return value * RangeProduct >= RejectedBelow; }

    // One step: pick is 0..range−1. Returns the number taken and marks it in taken (bit n).
    static constexpr int takeStep(int pick, int range, quint64 &taken)
    {
        int number = pick + 1;
        if ((taken >> number) & 1)
            number = range;
        taken |= quint64(1) << number;
        return number;
    }

    // The subset of an accepted value, each number handed to onTaken as a quint64 in the
    // order taken.
    template<class OnTaken>
    static void take(quint64 value, OnTaken &&onTaken)
    {
        quint64 taken = 0;
        // Unrolled, so that every range is a constant of its own multiply.
        [&]<int... step>(std::integer_sequence<int, step...>)
        {
            (takeFrom<FirstRange + step>(value, taken, onTaken), ...);
        }
        (std::make_integer_sequence<int, Count>());
    }

private:
    template<int Range, class OnTaken>
    static void takeFrom(quint64 &fraction, quint64 &taken, OnTaken &onTaken)
    {
        const auto product = static_cast<UInt128>(fraction) * quint64(Range);
        fraction = quint64(product);
#if defined(__x86_64__) && defined(__GNUC__)
        // The same step as takeStep(), in three instructions. Compilers turn its test into a
        // branch, which goes the wrong way in about a third of all draws, and build the bit
        // with shifts; bt, cmovc and bts neither branch nor need the shift count in cl.
        quint64 number = quint64(product >> 64) + 1;
        asm("bt %[number], %[taken]\n\t"
            "cmovc %[range], %[number]\n\t"
            "bts %[number], %[taken]"
            : [number] "+r"(number), [taken] "+r"(taken)
            : [range] "r"(quint64(Range))
            : "cc");
        onTaken(number);
#else
        onTaken(quint64(takeStep(int(quint64(product >> 64)), Range, taken)));
#endif
    }
};

using SixOf49 = FloydSubset<HighestNumber, NumbersDrawn>;
static_assert(SixOf49::RangeProduct == 44ULL * 45 * 46 * 47 * 48 * 49);

// A generator that tests load with whole draws: it hands out count scripted values at once
// (each a number minus one), or nullptr when its script is done.
template<class Rng>
concept ScriptsWholeDraws = requires(Rng &rng)
{
    {
        rng.takeScriptedGroup(std::size_t())
        } -> std::convertible_to<const quint32 *>;
};

// The six numbers of a long-run play, each handed to onDrawn as a quint64 (an index
// that needs no widening): from one 64-bit value of
// the generator, or a scripted whole draw. Exactly uniform over all 13,983,816 six-sets.
template<class Rng, class OnDrawn>
inline void drawLongRunNumbers(Rng &rng, OnDrawn &&onDrawn)
{
    if constexpr (ScriptsWholeDraws<Rng>) {
        if (const quint32 *scripted = rng.takeScriptedGroup(NumbersDrawn)) {
            quint64 taken = 0;
            for (int k = 0; k < NumbersDrawn; ++k) {
                const int number = int(scripted[k]) + LowestNumber;
                Q_ASSERT(number >= LowestNumber && number <= HighestNumber && ((taken >> number) & 1) == 0);
                taken |= quint64(1) << number;
                onDrawn(quint64(number));
            }
            return;
        }
    }
    quint64 value = rng.next();
    while (!SixOf49::accepts(value))
        [[unlikely]] value = rng.next();
    SixOf49::take(value, onDrawn);
}
