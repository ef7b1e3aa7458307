// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "logfactorial.h"

#include <cmath>

namespace {
// Summed in long double, so each entry is the double nearest to ln(k!).
std::array<double, LogFactorialTableSize> makeLogFactorialTable()
{
    std::array<double, LogFactorialTableSize> table{};
    long double sum = 0;
    for (std::size_t k = 1; k < table.size(); ++k) {
        sum += std::log(static_cast<long double>(k));
        table[k] = static_cast<double>(sum);
    }
    return table;
}

// The tail of Stirling's series for ln(x!), 1/(12x) - 1/(360x^3) + 1/(1260x^5) - 1/(1680x^7):
// below 1e-4 for x >= 1024, where its first omitted term is below 1e-30.
double stirlingTail(double x)
{
    const double r = 1.0 / x;
    const double r2 = r * r;
    return r * (1.0 / 12 - r2 * (1.0 / 360 - r2 * (1.0 / 1260 - r2 * (1.0 / 1680))));
}

// ln(x!) by Stirling's series, for x >= LogFactorialTableSize.
double logFactorialStirling(double x)
{
    constexpr double halfLogTwoPi = 0.91893853320467274178;
    const double lnx = std::log(x);
    return (x + 0.5) * lnx - x + halfLogTwoPi + stirlingTail(x);
}

double logFactorial(qint64 x)
{
    return x < LogFactorialTableSize ? LogFactorialTable[static_cast<std::size_t>(x)]
                                     : logFactorialStirling(static_cast<double>(x));
}
} // namespace

const std::array<double, LogFactorialTableSize> LogFactorialTable = makeLogFactorialTable();

double logFactorialDifferenceLarge(qint64 a, qint64 b)
{
    if (a < b)
        return -logFactorialDifferenceLarge(b, a);
    if (b < LogFactorialTableSize)
        return logFactorial(a) - logFactorial(b);
    // With d = a - b and L = ln(a / b) = log1p(d / b):
    //   ln(a!) - ln(b!) = (a + 1/2) L + d ln b - d + tail(a) - tail(b).
    // (a + 1/2) L is close to d and d ln b is the bulk; each term is exact to a few units in
    // its last place, and none is much larger than the result (d ln b with b >= 1024 is at
    // least 6.9 d), so the error scales with the result.
    const qint64 d = a - b;
    const auto da = static_cast<double>(a);
    const auto db = static_cast<double>(b);
    const auto dd = static_cast<double>(d);
    const double L = std::log1p(dd / db);
    return (da + 0.5) * L + dd * std::log(db) - dd + (stirlingTail(da) - stirlingTail(db));
}
