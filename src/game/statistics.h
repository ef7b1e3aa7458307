// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"
#include "platform/rtl/uint128.h"

#include <QtGlobal>

#include <array>

// The eight saved counters, indexed 1..8 in the order of the save file's lines 2..9.
// 64 bits each: one long run of 2147483647 plays alone takes the counters of 0 and 1 hits
// past 4294967295.
class GameStatistics {
public:
    static constexpr int CounterCount = 8;
    static constexpr int DrawsPlayed = 1;
    // The counter of the game fields that had the given number of hits, 0..6 → 2..8.
    static constexpr int fieldsWithHits(int hits) { return hits + 2; }

    quint64 &operator[](int index)
    {
        Q_ASSERT(index >= 1 && index <= CounterCount);
        return m_counters[static_cast<std::size_t>(index - 1)];
    }
    quint64 operator[](int index) const
    {
        Q_ASSERT(index >= 1 && index <= CounterCount);
        return m_counters[static_cast<std::size_t>(index - 1)];
    }

    // Six fields per draw, in 128 bits: from 3074457345618258603 draws on, 64 bits would wrap.
    UInt128 fieldsPlayed() const { return UInt128((*this)[DrawsPlayed]) * FieldCount; }

    bool operator==(const GameStatistics &) const = default;

private:
    std::array<quint64, CounterCount> m_counters{};
};

static_assert(GameStatistics::fieldsWithHits(NumbersDrawn) == GameStatistics::CounterCount);
