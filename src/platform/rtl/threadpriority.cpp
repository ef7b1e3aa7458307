// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/threadpriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

void runCallingThreadWhenIdle()
{
#if defined(__linux__) && defined(SCHED_IDLE)
    sched_param parameters{};
    parameters.sched_priority = 0;
    // A refusal leaves the thread at normal priority, which is slower to answer but correct.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
#endif
}
