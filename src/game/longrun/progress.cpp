// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/progress.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/floattext.h"

#include <algorithm>

int gaugeProgress(qint64 play, qint32 scale)
{
    constexpr long double percentFactor = 100.0L;
    if (scale == 0)
        throw EZeroDivide();
    const long double percent = static_cast<long double>(play) / static_cast<long double>(scale) * percentFactor;
    // Clamped before the conversion, which would be undefined for values beyond int.
    return int(std::clamp(roundHalfEven(percent), static_cast<long double>(ProgressMinimum),
                          static_cast<long double>(ProgressMaximum)));
}
