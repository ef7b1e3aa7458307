// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/statistics.h"

#include <QString>

// The statistics window's value column: the balance with " €", the fields played, and the
// count of each hit class from 0 to 6 (with its share once a draw has been played). Each
// entry ends in two CRs and no LF, one for its own line and one for the blank line after it.
QString statisticsText(qint32 balance, const GameStatistics &statistics);
