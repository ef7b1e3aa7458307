// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cores the calling thread may run on, at least 1. A process confined to some of the
// machine's cores (a container's CPU set, taskset) gets fewer than the machine has, and
// threads started for the others would only crowd the one that answers the user.
int usableCores();
