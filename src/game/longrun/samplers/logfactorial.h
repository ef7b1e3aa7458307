// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>

// ln(a!) - ln(b!) for 0 <= a, b < 2^53, as one difference. Near 2^31 ln(a!) is about 4e10, so
// subtracting two such values loses about 1e-5; the samplers need the difference with an
// error that scales with the difference itself.
//   both arguments below the table: a difference of two entries (each below 6e3);
//   both at or above it: a Stirling series written with the exact integer d = a - b and
//     log1p(d / b), so that nothing of size ln(a!) is ever formed;
//   one on each side: the two log-factorials subtracted, off by at most about 1e-12 (as the
//     table) while the larger is small, and by a few units in the result's last place once
//     it dwarfs ln(1023!) = 5.9e3.
inline constexpr int LogFactorialTableSize = 1024;
extern const std::array<double, LogFactorialTableSize> LogFactorialTable;

double logFactorialDifferenceLarge(qint64 a, qint64 b);

inline double logFactorialDifference(qint64 a, qint64 b)
{
    Q_ASSERT(a >= 0 && b >= 0);
    if (a < LogFactorialTableSize && b < LogFactorialTableSize)
        return LogFactorialTable[static_cast<std::size_t>(a)] - LogFactorialTable[static_cast<std::size_t>(b)];
    return logFactorialDifferenceLarge(a, b);
}
