// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/convert.h"

#include "platform/rtl/exceptions.h"

#include <limits>

std::optional<DecimalNumber> tryParseDecimal(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == size)
        return std::nullopt;

    constexpr quint64 limit = std::numeric_limits<quint64>::max();
    quint64 magnitude = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c - u'0';
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return DecimalNumber{negative, magnitude};
}

std::optional<qint64> tryStrToInt64(QStringView text)
{
    const std::optional<DecimalNumber> number = tryParseDecimal(text);
    if (!number || number->magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const auto value = qint64(number->magnitude);
    return number->negative ? -value : value;
}

int strToInt(const QString &text)
{
    const std::optional<qint64> value = tryStrToInt64(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw EConvertError::notAnInteger(text);
    return int(*value);
}

QString intToStr(qint64 value)
{
    return QString::number(value);
}

QString uintToStr(quint64 value)
{
    return QString::number(value);
}

QString uint128ToStr(UInt128 value)
{
    // QString::number() stops at 64 bits; the digits come out last first.
    constexpr unsigned base = 10;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + unsigned(value % base)));
        value /= base;
    } while (value != 0);
    return digits;
}
