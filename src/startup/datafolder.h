// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The per-user folder for "Save.dat" when the game is started from a desktop
// menu, where the working folder is the home folder or "/" and no good place
// for the save file.

// $XDG_DATA_HOME/kugra, or $HOME/.local/share/kugra when XDG_DATA_HOME is unset,
// empty or relative (relative values are to be ignored by the XDG rules).
// Empty when there is no usable HOME either. Either argument may be null.
std::string perUserDataFolder(const char *xdgDataHome, const char *home);

// Creates the folder with its missing parents (new ones private to the user,
// 0700) and makes it the working folder. Returns an empty text on success,
// else the German reason for stderr.
std::string enterDataFolder(const std::string &folder);
