// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/statistics.h"

#include <QList>

// The eight counters as a list in save-file order, for readable test tables.
using Counters = QList<quint32>;

inline GameStatistics statisticsOf(const Counters &counters)
{
    Q_ASSERT(counters.size() == GameStatistics::CounterCount);
    GameStatistics statistics;
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        statistics[index] = counters[index - 1];
    return statistics;
}
