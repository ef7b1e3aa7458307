// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/statistics.h"

#include <QByteArray>
#include <QList>

// The eight counters as a list in save-file order, for readable test tables.
using Counters = QList<quint64>;

inline const Counters ZeroCounters(GameStatistics::CounterCount, 0);

inline GameStatistics statisticsOf(const Counters &counters)
{
    Q_ASSERT(counters.size() == GameStatistics::CounterCount);
    GameStatistics statistics;
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        statistics[index] = counters[index - 1];
    return statistics;
}

inline Counters countersOf(const GameStatistics &statistics)
{
    Counters counters;
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        counters << statistics[index];
    return counters;
}

// The bytes of a save file: the balance, then the counters, each line ending CR LF.
inline QByteArray saveFileBytes(qint32 balance, const Counters &counters = ZeroCounters)
{
    QByteArray bytes = QByteArray::number(balance) + "\r\n";
    for (const quint64 counter : counters)
        bytes += QByteArray::number(counter) + "\r\n";
    return bytes;
}
