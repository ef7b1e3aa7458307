// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FileLock;

// Two copies of the game on one "Save.dat" would each save their own state over the
// other's, whichever folders or links they reach the file through.

// Whether another copy of the game holds the lock on the file: a lock of the game's own,
// which no other program takes.
bool anotherCopyHoldsTheLock(const FileLock &lock);
// Returns false, after telling the player, when another copy holds the lock or no lock
// could be had at all; the caller then ends before anything touches the file. Playing
// unlocked could let a second copy overwrite the first one's plays unseen.
bool claimSaveFile(const FileLock &lock);
// The box's text where no lock could be had.
QString lockFailureText(const FileLock &lock);
