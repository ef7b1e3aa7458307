// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"

#include <QtGlobal>

#include <array>

// The eight saved counters, indexed 1..8 in the order of the save file's lines 2..9.
class GameStatistics {
public:
    static constexpr int CounterCount = 8;
    static constexpr int DrawsPlayed = 1;
    // The counter of the game fields that had the given number of hits, 0..6 → 2..8.
    static constexpr int fieldsWithHits(int hits) { return hits + 2; }

    quint32 &operator[](int index)
    {
        Q_ASSERT(index >= 1 && index <= CounterCount);
        return m_counters[static_cast<std::size_t>(index - 1)];
    }
    quint32 operator[](int index) const
    {
        Q_ASSERT(index >= 1 && index <= CounterCount);
        return m_counters[static_cast<std::size_t>(index - 1)];
    }

    // Six fields per draw, in 64 bits: from 715827883 draws on, 32 bits would wrap.
    quint64 fieldsPlayed() const { return quint64((*this)[DrawsPlayed]) * FieldCount; }

    bool operator==(const GameStatistics &) const = default;

private:
    std::array<quint32, CounterCount> m_counters{};
};

static_assert(GameStatistics::fieldsWithHits(NumbersDrawn) == GameStatistics::CounterCount);
