// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/uint128.h"

#include <QString>
#include <QStringView>

#include <optional>

// Whole numbers as decimal texts: leading blanks, an optional sign, then digits
// '0'..'9' to the end of the text, nothing else.
struct DecimalNumber {
    bool negative = false;
    quint64 magnitude = 0;
};
// nullopt when the text is malformed or its magnitude lies beyond 2^64 - 1.
std::optional<DecimalNumber> tryParseDecimal(QStringView text);
// nullopt when the text is malformed or beyond ±(2^63 - 1).
std::optional<qint64> tryStrToInt64(QStringView text);
// Throws EConvertError::notAnInteger(text) outside the signed 32-bit range.
int strToInt(const QString &text);

// Plain decimal: a leading '-' when negative, no grouping.
QString intToStr(qint64 value);
QString uintToStr(quint64 value);
QString uint128ToStr(UInt128 value);
