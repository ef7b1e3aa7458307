// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/floattext.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int significantDigits = 15;
constexpr int lowestFixedExponent = -4;
constexpr int highestFixedExponent = significantDigits - 1;

QChar g_decimalSeparator = u'.';

} // namespace

QString floatToStr(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // glibc prints long double exactly and rounds correctly: "-d.dddddddddddddde+XX".
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.*Le", significantDigits - 1, value);
    const QLatin1StringView text(printed);
    const qsizetype e = text.indexOf(u'e');
    const int exponent = std::atoi(printed + e + 1);
    const bool negative = text.front() == u'-';

    QString digits;
    for (const QChar c : text.first(e))
        if (c.isDigit())
            digits.append(c);
    while (digits.size() > 1 && digits.back() == u'0')
        digits.chop(1);

    QString result;
    if (negative)
        result.append(u'-');
    if (exponent >= lowestFixedExponent && exponent <= highestFixedExponent) {
        if (exponent < 0) {
            result.append(u'0').append(g_decimalSeparator).append(QString(-exponent - 1, u'0')).append(digits);
        } else {
            const qsizetype integerDigits = exponent + 1;
            if (digits.size() <= integerDigits) {
                result.append(digits).append(QString(integerDigits - digits.size(), u'0'));
            } else {
                result.append(QStringView(digits).first(integerDigits))
                    .append(g_decimalSeparator)
                    .append(QStringView(digits).sliced(integerDigits));
            }
        }
    } else {
        result.append(digits.front());
        if (digits.size() > 1)
            result.append(g_decimalSeparator).append(QStringView(digits).sliced(1));
        // The exponent is written plainly: a sign only when negative, no padding.
        result.append(u'E').append(QString::number(exponent));
    }
    return result;
}

QChar decimalSeparator()
{
    return g_decimalSeparator;
}

void setDecimalSeparator(QChar separator)
{
    g_decimalSeparator = separator;
}

void readDecimalSeparatorFromLocale()
{
    const QString point = QLocale::system().decimalPoint();
    setDecimalSeparator(point.isEmpty() ? QChar(u'.') : point.front());
}

long double roundHalfEven(long double value)
{
    // Under the default rounding mode, which the program never changes.
    return std::nearbyint(value);
}
