// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Starts this program again in the same process, with the given arguments
// (the first is the program's name) and the environment as it is now. Returns
// only where that fails.
void startAgain(const std::vector<std::string> &arguments);
