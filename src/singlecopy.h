// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FolderLock;

// Two copies of the game in one folder would each save their own state over the other's.
// Returns false, after telling the player, when another copy holds the lock on the folder
// of "Save.dat"; the caller then ends before anything touches the file. Without any lock
// to be had (a folder that cannot be opened) the game runs as it always did.
bool claimSaveFolder(const FolderLock &lock);

// The working directory, where "Save.dat" lives.
QString saveFolder();
