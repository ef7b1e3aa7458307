// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// General format: the value rounded to 15 significant digits, without trailing zeros,
// and with the decimal separator only when a fraction remains. Fixed-point while the
// decimal exponent lies in -4..14 (so 0.0001 is "0.0001"), else like "1.5E20" or "1E-5".
QString floatToStr(long double value);

// The user's regional decimal separator that floatToStr writes; '.' until read.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
// Takes the separator of the system locale, '.' when it has none.
void readDecimalSeparatorFromLocale();

// The nearest whole number; an exact half goes to the even neighbour.
long double roundHalfEven(long double value);
