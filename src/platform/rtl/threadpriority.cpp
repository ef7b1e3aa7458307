// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/threadpriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

// SCHED_IDLE rather than nice 19 (SCHED_OTHER or SCHED_BATCH): a thread of normal
// priority that wakes up, the window's thread or any other program's, takes the core
// from an idle-class thread at once, while a nice-19 thread that holds a core keeps it
// to the end of its slice, some milliseconds, which would show as input waiting that
// long. The price is that on a machine kept busy by other programs an idle-class thread
// may get no time for seconds; the long run is built for that (it never waits for such
// a thread, see LongRunWorkers), so it only loses the help it would have had.
void runCallingThreadWhenIdle()
{
#if defined(__linux__) && defined(SCHED_IDLE)
    sched_param parameters{};
    parameters.sched_priority = 0;
    // A refusal leaves the thread at normal priority, which is slower to answer but correct.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
#endif
}
