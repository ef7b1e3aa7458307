// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/uint128.h"

#include <QString>

// The share of count in fieldsPlayed (which must not be 0) in percent, to at most four
// decimal places, an exact half to the even neighbour, with the current decimal separator.
QString percentageText(quint64 count, UInt128 fieldsPlayed);
