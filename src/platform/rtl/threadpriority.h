// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets the calling thread run only when a core would otherwise idle, so that work done
// ahead in the background never delays the thread that answers the user, nor other
// programs. Does nothing where the system offers no such class.
void runCallingThreadWhenIdle();
