// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"

#include <QMetaType>

#include <array>

Q_DECLARE_METATYPE(TipSets)

// The tips of six fields, each given by its six numbers.
inline TipSets tipsOf(const std::array<std::array<int, NumbersPerField>, FieldCount> &fields)
{
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        for (const int n : fields[std::size_t(g - 1)])
            tips[g].include(n);
    }
    return tips;
}
