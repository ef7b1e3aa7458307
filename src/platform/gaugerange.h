// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

// The progress bar's range. A value outside it is taken as its nearest end, both by the
// control and by whatever works out a value for it.
inline constexpr int GaugeMinimum = 0;
inline constexpr int GaugeMaximum = 100;

template<class T>
constexpr T clampedToGaugeRange(T value)
{
    return std::clamp(value, T(GaugeMinimum), T(GaugeMaximum));
}
