// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One play of either kind on a given balance, drawing 1..6 against tips that give each
// field the hits of the row: the rules both kinds share (the credit limit, interest
// before the fee, the fee, no prize below three hits, the ends of the balance's range)
// and the one they differ in (a long-run play pays a tenth of the single draw's prize).
// One table for the single draw's settlement, the main window's draw, and the long
// run's model and engines, so a new case is written once.

#include "game/numberset.h"

#include <QList>
#include <QTest>

#include <limits>
#include <vector>

namespace PlayCases {

using FieldHits = QList<int>; // fields 1..6

// The script values that draw 1..6.
inline const std::vector<quint32> DrawOneToSix{0, 1, 2, 3, 4, 5};

// Field field's tips: hits of the numbers 1..6, and numbers of its own from 7 on for
// the rest, so that a draw of 1..6 hits it that often.
inline QList<int> fieldTips(int field, int hits)
{
    QList<int> numbers;
    for (int n = 1; n <= hits; ++n)
        numbers << n;
    const int ownFrom = NumbersDrawn + 1 + (field - 1) * NumbersPerField;
    for (int k = 0; numbers.size() < NumbersPerField; ++k)
        numbers << ownFrom + k;
    return numbers;
}

inline TipSets tipsScoring(const FieldHits &hits)
{
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        for (const int n : fieldTips(g, hits[g - 1]))
            tips[g].include(n);
    }
    return tips;
}

// balance: before the play; played: whether the credit limit lets it take place;
// singleDraw, longRun: the balance after a play of that kind.
inline void addRows()
{
    constexpr qint32 top = std::numeric_limits<qint32>::max();
    constexpr qint32 bottom = std::numeric_limits<qint32>::min();
    QTest::addColumn<qint32>("balance");
    QTest::addColumn<FieldHits>("hits");
    QTest::addColumn<bool>("played");
    QTest::addColumn<qint32>("singleDraw");
    QTest::addColumn<qint32>("longRun");
    QTest::newRow("no hits") << 1000 << FieldHits{0, 0, 0, 0, 0, 0} << true << 990 << 990;
    QTest::newRow("two hits win nothing") << 1000 << FieldHits{2, 2, 2, 2, 2, 2} << true << 990 << 990;
    QTest::newRow("three hits") << 1000 << FieldHits{3, 0, 0, 0, 0, 0} << true << 1990 << 1090;
    QTest::newRow("four hits") << 1000 << FieldHits{0, 4, 0, 0, 0, 0} << true << 10990 << 1990;
    QTest::newRow("five hits") << 1000 << FieldHits{0, 0, 5, 0, 0, 0} << true << 100990 << 10990;
    QTest::newRow("six hits") << 1000 << FieldHits{0, 0, 0, 0, 0, 6} << true << 1000990 << 100990;
    QTest::newRow("two fields with three") << 1000 << FieldHits{3, 1, 3, 0, 0, 0} << true << 2990 << 1190;
    QTest::newRow("every field its own") << 1000 << FieldHits{6, 5, 4, 3, 2, 1} << true << 1111990 << 112090;
    QTest::newRow("in debt: interest, fee, prize") << -1000 << FieldHits{3, 0, 0, 0, 0, 0} << true << -110 << -1010;
    QTest::newRow("at the credit limit") << -10000 << FieldHits{6, 0, 0, 0, 0, 0} << true << 988990 << 88990;
    QTest::newRow("below the credit limit") << -10001 << FieldHits{6, 0, 0, 0, 0, 0} << false << -10001 << -10001;
    QTest::newRow("lowest balance") << bottom << FieldHits{6, 6, 6, 6, 6, 6} << false << bottom << bottom;
    QTest::newRow("fee at the top") << top << FieldHits{0, 0, 0, 0, 0, 0} << true << top - 10 << top - 10;
    QTest::newRow("prize at the top") << top << FieldHits{4, 0, 0, 0, 0, 0} << true << top << top;
    QTest::newRow("short of the top") << top - 100000 << FieldHits{6, 0, 0, 0, 0, 0} << true << top << top - 10;
    QTest::newRow("six jackpots past the top") << top - 500000 << FieldHits{6, 6, 6, 6, 6, 6} << true << top << top;
}

} // namespace PlayCases
