// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// Handles the program's own options before any window system is touched, so
// that --help and --version work on a plain console. Returns the exit code
// when the program must end here (help, version, a wrong option, an unusable
// data folder), or nothing when the game is to start. Arguments it does not
// know and that do not start with "--" are left for Qt (-platform, -style …).
std::optional<int> handleCommandLine(int argc, char *argv[]);
