// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The progress bar shows 0 to 100 per cent; a value outside is taken as its nearest end.
inline constexpr int ProgressMinimum = 0;
inline constexpr int ProgressMaximum = 100;

// The long run's progress bar for play number play, scaled by the play count that the count
// text holds (read again after each pump, so it may differ from the run's length):
// play / scale × 100, an exact half to the even neighbour, held within the bar's range.
// A scale of 0 throws EZeroDivide, as the floating-point division would.
int gaugeProgress(qint64 play, qint32 scale);
