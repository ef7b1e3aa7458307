// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The files a save writes beside the file it replaces: "<name>.~kugra-" and sixteen
// random hexadecimal digits, so that leftovers can be told from the user's own files.

// A fresh name for a replacement of target; it may already be taken.
QByteArray replacementPathFor(const QByteArray &target);
// Removes the replacements of target that a killed save left behind: entries of exactly
// that form that are the player's own regular files no larger than a save.
void removeStaleTemporaries(const QByteArray &target);

// A folder that will not let us add or rename an entry, while the file in it may still be writable.
bool folderRefusesChange(int error);
// The file's name is a mount point (a bind mount of the file): it cannot be renamed over.
bool isMountPoint(int error);
// No inode or quota left for another file, while the file itself may still take its content.
bool noRoomForAnotherFile(int error);
// The file system cannot make unnamed files; a named replacement works everywhere.
bool unnamedFilesUnsupported(int error);
// The replacement may not take the file's owner and group: only root may give a file away.
bool ownerCannotBeKept(int error);
