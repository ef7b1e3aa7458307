// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/exceptions.h"

#include <QDir>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <utility>

#if defined(__linux__)
#include <csignal>
#include <ctime>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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
    bool mayPumpWithin(qint64 first, qint64 last) const { return nextCandidate(first) <= last; }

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

#if defined(__linux__)
// Holds this process's background threads (those that run only when a core would
// otherwise idle: the long run's workers) as a machine busy with other programs holds
// them: each waits inside a signal handler until released. The handler stays for the
// rest of the process, as a signal may reach a thread that gets no time only later.
class BackgroundThreadHold {
public:
    BackgroundThreadHold()
    {
        s_released.store(false);
        struct sigaction hold {};
        hold.sa_handler = &BackgroundThreadHold::wait;
        sigemptyset(&hold.sa_mask);
        sigaction(SIGUSR1, &hold, nullptr);
    }
    ~BackgroundThreadHold()
    {
        release();
        while (s_inside.load() > 0)
            sleepBriefly();
    }
    BackgroundThreadHold(const BackgroundThreadHold &) = delete;
    BackgroundThreadHold &operator=(const BackgroundThreadHold &) = delete;

    // Holds every background thread not held yet; returns how many are held.
    qsizetype holdNew()
    {
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &task : tasks) {
            const long thread = task.toLong();
            if (m_held.contains(thread) || sched_getscheduler(pid_t(thread)) != SCHED_IDLE)
                continue;
            if (syscall(SYS_tgkill, getpid(), thread, SIGUSR1) == 0)
                m_held.insert(thread);
        }
        return m_held.size();
    }
    static void release() { s_released.store(true); }

private:
    static void sleepBriefly()
    {
        const timespec millisecond{0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    static void wait(int)
    {
        ++s_inside;
        while (!s_released.load())
            sleepBriefly();
        --s_inside;
    }

    static inline std::atomic<bool> s_released{false};
    static inline std::atomic<int> s_inside{0};
    QSet<long> m_held;
};
#endif
