// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The cores this process can keep busy, at least 1: those the calling thread may run on,
// fewer under a CPU quota. A process confined to some of the machine's cores (a
// container's CPU set, taskset) or to a share of them (a container's or a systemd unit's
// quota) gets fewer than the machine has, and threads started for the others would only
// crowd the one that answers the user, or use up the quota and stop the whole program
// until its next period.
int usableCores();

// The whole CPUs that the CPU quotas of this process's control group and of the groups
// above it allow, ⌈quota / period⌉ of the tightest, or 0 when none sets one. Reads the
// group from root + "/proc/self/cgroup" and the quotas under root + "/sys/fs/cgroup":
// cgroup v2's cpu.max (also where v2 is mounted at unified/ beside v1), and v1's
// cpu.cfs_quota_us with cpu.cfs_period_us. root is "" but for tests.
int cgroupQuotaCores(const std::string &root = std::string());
