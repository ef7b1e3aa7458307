// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The save's part of the lock on the file itself (inodelock.h): a replacement about to
// take the place of the file a FileLock holds takes that lock first, so that the lock
// follows the file through every save, the first one that creates it included.

// Returns a descriptor that holds the lock on the replacement open as fd, or -1 where no
// FileLock holds the file at targetPath (as resolved) or no lock can be had on it.
int lockReplacementOf(const QByteArray &targetPath, int fd);
// After the rename: where the replacement took the file's place, the lock on it becomes
// the FileLock's and the old file's goes; else the replacement's goes.
void replacementSettled(const QByteArray &targetPath, int lockFd, bool replaced);
