// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>
#include <bit>

inline constexpr int LowestNumber = 1;
inline constexpr int HighestNumber = 49;
inline constexpr int GridSize = 7;
inline constexpr int FieldCount = 6;
inline constexpr int NumbersPerField = 6;
inline constexpr int NumbersDrawn = 6;
inline constexpr int RequiredTicks = FieldCount * NumbersPerField;

static_assert(GridSize * GridSize == HighestNumber - LowestNumber + 1);

// A set with the possible members 0..255, the kind the game's tips and drawn numbers use.
// Only 1..49 ever take part in play; the other members are kept but never counted.
class NumberSet {
public:
    static constexpr int MemberCount = 256;

    constexpr bool contains(int n) const
    {
        return isMember(n) && (m_words[static_cast<std::size_t>(wordOf(n))] & bitOf(n)) != 0;
    }
    constexpr void include(int n)
    {
        if (isMember(n))
            m_words[static_cast<std::size_t>(wordOf(n))] |= bitOf(n);
    }
    constexpr void exclude(int n)
    {
        if (isMember(n))
            m_words[static_cast<std::size_t>(wordOf(n))] &= ~bitOf(n);
    }
    // How many of 1..49 are members.
    constexpr int countInPlay() const { return std::popcount(playMask()); }
    // Members 1..49 as bits 1..49 of one word, so that hits are a single AND and popcount.
    constexpr quint64 playMask() const { return m_words[0] & PlayBits; }

    constexpr bool operator==(const NumberSet &) const = default;

private:
    static constexpr int WordBits = 64;
    static constexpr quint64 PlayBits = ((quint64(1) << (HighestNumber + 1)) - 1) & ~((quint64(1) << LowestNumber) - 1);
    static_assert(HighestNumber < WordBits, "the numbers in play must fit the first word");

    static constexpr bool isMember(int n) { return n >= 0 && n < MemberCount; }
    static constexpr int wordOf(int n) { return n / WordBits; }
    static constexpr quint64 bitOf(int n) { return quint64(1) << (n % WordBits); }

    std::array<quint64, MemberCount / WordBits> m_words{};
};

// The ticked numbers of the six game fields, indexed 1..6 like the fields themselves.
class TipSets {
public:
    NumberSet &operator[](int field)
    {
        Q_ASSERT(field >= 1 && field <= FieldCount);
        return m_fields[static_cast<std::size_t>(field - 1)];
    }
    const NumberSet &operator[](int field) const
    {
        Q_ASSERT(field >= 1 && field <= FieldCount);
        return m_fields[static_cast<std::size_t>(field - 1)];
    }
    // Summed over all fields: 36 means six in every field, as each field takes at most six.
    int tickedCount() const
    {
        int count = 0;
        for (const NumberSet &field : m_fields)
            count += field.countInPlay();
        return count;
    }

private:
    std::array<NumberSet, FieldCount> m_fields{};
};
