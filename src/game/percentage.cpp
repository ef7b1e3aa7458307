// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/percentage.h"

#include "platform/rtl/floattext.h"

namespace {

constexpr long double PercentFactor = 100.0L;
constexpr long double DecimalPlacesFactor = 10000.0L; // four decimal places
// One multiplication by the exact product, not two: each rounding step would move halves.
constexpr long double ScaledPercentFactor = PercentFactor * DecimalPlacesFactor;

} // namespace

QString percentageText(quint64 count, UInt128 fieldsPlayed)
{
    Q_ASSERT(fieldsPlayed != 0);
    // Extended precision throughout: in double, 243 of 1920 would come out as 12.6562, not 12.6563.
    // Its 64-bit significand holds every count exactly, and the fields played up to 2^64: in
    // double, counts from 2^53 on would be rounded before the division.
    const long double share = static_cast<long double>(count) / static_cast<long double>(fieldsPlayed);
    const long double scaled = roundHalfEven(share * ScaledPercentFactor);
    return floatToStr(scaled / DecimalPlacesFactor);
}
