// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/random.h"

#include <QtGlobal>

// The uniform numbers the samplers are built on, from any generator with `quint64 next()`
// giving uniform 64-bit values. A double takes the top 53 bits of one value: every double
// of the grid k / 2^53 is equally likely and exactly represented.

inline constexpr double SamplerUnitStep = 1.0 / 9007199254740992.0; // 2^-53

// Uniform in [0, 1).
template<class Rng>
double uniformUnit(Rng &rng)
{
    return static_cast<double>(rng.next() >> 11) * SamplerUnitStep;
}

// Uniform in (0, 1]: for the places that divide by U or take its logarithm.
template<class Rng>
double uniformUnitPositive(Rng &rng)
{
    return static_cast<double>((rng.next() >> 11) + 1) * SamplerUnitStep;
}

// Uniform in 0..bound-1 for bound >= 1, exactly: Lemire's multiply, rejecting the few
// low halves that would favour some results.
template<class Rng>
quint64 uniformBelow(Rng &rng, quint64 bound)
{
    UInt128 product = static_cast<UInt128>(rng.next()) * bound;
    auto low = static_cast<quint64>(product);
    if (low < bound) {
        const quint64 threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<UInt128>(rng.next()) * bound;
            low = static_cast<quint64>(product);
        }
    }
    return static_cast<quint64>(product >> 64);
}
