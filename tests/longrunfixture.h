// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/exceptions.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

// What the long-run tests share.

// A pacer for the loop that pumps exactly at the listed plays, so that a test can put a
// nested handler's change at a play of its choosing.
class PumpAtPlays {
public:
    explicit PumpAtPlays(QList<qint64> plays) : m_plays(std::move(plays)) {}
    bool due(qint64 play) const { return m_plays.contains(play); }
    qint64 nextCandidate(qint64 play) const
    {
        qint64 next = std::numeric_limits<qint64>::max();
        for (const qint64 p : m_plays) {
            if (p >= play)
                next = std::min(next, p);
        }
        return next;
    }
    qint64 nextFixedPump(qint64 play) const { return nextCandidate(play); }

private:
    QList<qint64> m_plays;
};

// Runs f and names the error a long run can end with (an unreadable or zero count), if any.
inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EConvertError &) {
        return QStringLiteral("EConvertError");
    } catch (const EZeroDivide &) {
        return QStringLiteral("EZeroDivide");
    }
    return QString();
}
