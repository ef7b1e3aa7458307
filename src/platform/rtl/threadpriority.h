// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the calling thread in the system's lowest scheduling class (SCHED_IDLE): any thread
// of normal priority that wants its core, the window's thread or another program's, takes
// it at once, so that work done ahead in the background hardly delays them. Such a thread
// still gets a small share of a busy core, or none for long stretches. Does nothing where
// the system offers no such class.
void runCallingThreadWhenIdle();
