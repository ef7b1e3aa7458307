// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The statistics window's value column for a balance, the counters and a decimal
// separator: one table for the text builder and for the window that shows it, so
// that a new case is written once.

#include "countersfixture.h"

#include <QChar>
#include <QStringList>
#include <QTest>

namespace StatisticsTextCases {

// Each entry stands on its own line and is followed by an empty one: two CRs, no LF.
inline QString entries(const QStringList &texts)
{
    QString text;
    for (const QString &entry : texts)
        text += entry + QStringLiteral("\r\r");
    return text;
}

inline QString freshValues()
{
    return entries({"1000 €", "0", "0", "0", "0", "0", "0", "0", "0"});
}

inline const Counters TenDraws{10, 25, 24, 11, 0, 0, 0, 0};

// 10^12 draws with each hit class at its expected share of the 6 * 10^12 fields (the
// 0-hit class taking the rest): 0 and 1 hits lie far past 32 bits.
inline const Counters TrillionDraws{1000000000000, 2615789853072, 2478116702908, 794268174009,
                                    105902423201,  5811718346,    110699397,     429067};
inline const QStringList TrillionDrawsShown{"2615789853072 (43,5965 %)",
                                            "2478116702908 (41,3019 %)",
                                            "794268174009 (13,2378 %)",
                                            "105902423201 (1,765 %)",
                                            "5811718346 (0,0969 %)",
                                            "110699397 (0,0018 %)",
                                            "429067 (0 %)"};

inline void addRows()
{
    QTest::addColumn<qint32>("balance");
    QTest::addColumn<Counters>("counters");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fresh start, no shares") << 1000 << ZeroCounters << QChar(',') << freshValues();
    QTest::newRow("ten draws, comma") << 900 << TenDraws << QChar(',')
                                      << entries({"900 €", "60", "25 (41,6667 %)", "24 (40 %)", "11 (18,3333 %)",
                                                  "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
    QTest::newRow("ten draws, full stop") << 900 << TenDraws << QChar('.')
                                          << entries({"900 €", "60", "25 (41.6667 %)", "24 (40 %)", "11 (18.3333 %)",
                                                      "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
    // 3 and 9 of 384 are exact halves at the fourth decimal place: 0.78125 and 2.34375.
    QTest::newRow("halves to even, negative balance")
        << -10648 << Counters{64, 372, 3, 9, 0, 0, 0, 0} << QChar(',')
        << entries({"-10648 €", "384", "372 (96,875 %)", "3 (0,7812 %)", "9 (2,3438 %)", "0 (0 %)", "0 (0 %)",
                    "0 (0 %)", "0 (0 %)"});
    QTest::newRow("every field without a hit")
        << 950 << Counters{5, 30, 0, 0, 0, 0, 0, 0} << QChar(',')
        << entries({"950 €", "30", "30 (100 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
    QTest::newRow("hand-edited, over 100 %") << 1000 << Counters{1, 12, 7, 0, 0, 0, 0, 1} << QChar(',')
                                             << entries({"1000 €", "6", "12 (200 %)", "7 (116,6667 %)", "0 (0 %)",
                                                         "0 (0 %)", "0 (0 %)", "0 (0 %)", "1 (16,6667 %)"});
    QTest::newRow("counters at the 32-bit maximum")
        << 2147483647 << Counters(GameStatistics::CounterCount, 4294967295) << QChar(',')
        << entries({"2147483647 €", "25769803770", "4294967295 (16,6667 %)", "4294967295 (16,6667 %)",
                    "4294967295 (16,6667 %)", "4294967295 (16,6667 %)", "4294967295 (16,6667 %)",
                    "4294967295 (16,6667 %)", "4294967295 (16,6667 %)"});
    QTest::newRow("counters near their limit, lowest balance")
        << qint32(-2147483647 - 1) << Counters{4294967295u, 4294967294u, 0, 0, 0, 0, 0, 1} << QChar(',')
        << entries({"-2147483648 €", "25769803770", "4294967294 (16,6667 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)",
                    "0 (0 %)", "0 (0 %)", "1 (0 %)"});
    QTest::newRow("10^12 draws") << 1000 << TrillionDraws << QChar(',')
                                 << entries(QStringList{"1000 €", "6000000000000"} + TrillionDrawsShown);
    // Six fields a draw no longer fit in 64 bits.
    QTest::newRow("counters at the 64-bit maximum")
        << 1000 << Counters(GameStatistics::CounterCount, 18446744073709551615ULL) << QChar(',')
        << entries({"1000 €", "110680464442257309690", "18446744073709551615 (16,6667 %)",
                    "18446744073709551615 (16,6667 %)", "18446744073709551615 (16,6667 %)",
                    "18446744073709551615 (16,6667 %)", "18446744073709551615 (16,6667 %)",
                    "18446744073709551615 (16,6667 %)", "18446744073709551615 (16,6667 %)"});
    // Six fields a draw no longer fit in 32 bits.
    QTest::newRow("fields beyond 32 bits, a share too small to show")
        << 1000 << Counters{715827883, 4294967295, 3, 0, 0, 0, 0, 0} << QChar(',')
        << entries({"1000 €", "4294967298", "4294967295 (100 %)", "3 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)",
                    "0 (0 %)"});
    // Half of them is an exact 50 %.
    QTest::newRow("fields beyond 32 bits, exact halves")
        << 2147483647 << Counters{715827883u, 2147483649u, 0, 0, 0, 0, 0, 2147483649u} << QChar(',')
        << entries({"2147483647 €", "4294967298", "2147483649 (50 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)",
                    "0 (0 %)", "2147483649 (50 %)"});
}

} // namespace StatisticsTextCases
