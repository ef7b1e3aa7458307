// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"
#include "game/statistics.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

// What a played single draw does to the balance and the counters, once its numbers are
// drawn: interest on a negative balance, the fee, each field's hits, its prize and its
// count, in that order, every amount held within the balance's range.
struct SingleDrawSettlement {
    bool interestCharged = false;    // the balance was negative, so the notice is due
    qint32 balanceAfterInterest = 0; // the notice names a tenth of this, not the interest
    qint32 balance = 0;              // after interest, fee and prizes
    GameStatistics statistics;
    std::array<int, FieldCount> fieldHits{};

    int hits(int field) const
    {
        Q_ASSERT(field >= 1 && field <= FieldCount);
        return fieldHits[std::size_t(field - 1)];
    }
};

// Only for a draw the credit limit and the ticks allow; the caller tests those first.
SingleDrawSettlement settleSingleDraw(qint32 balance, const GameStatistics &statistics, const TipSets &tips,
                                      const NumberSet &drawn);
