// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A lock on the save file itself, on its inode, that every copy of the game sees however
// it reaches the file: from another login or another machine on the same home folder
// (another runtime folder), as another player sharing the file, through a bind mount of
// the file or its folder, or through a hard link made before or after the first start.
// The lock file in the private folder (filelock.h) sees none of these.
//
// Why this kind of lock, on the file itself:
// - Like SQLite, the game locks one byte of the file far past its end with an
//   open-file-description lock (F_OFD_SETLK), which no write of the game comes near. Other
//   programs' flock() on the file does not meet it (Linux keeps the two kinds apart), nor a
//   range lock of theirs on the content; the system drops it with the process however that
//   ends; and over NFS it is a byte-range lock the server keeps for every client, where
//   flock() would be one only since Linux maps it onto the same locks.
// - Not git's lock file beside the file, nor an office suite's: that leaves a file in the
//   player's folder after a crash, and a folder that refuses new files (where the save goes
//   in place) could hold none.
// - The file is replaced at every save, so the lock moves with it: the replacement takes
//   it before its rename (replacementlock.h), and a copy that locks the old inode in the
//   moment between looks again at what the name leads to, and finds the new one locked.
//
// What stays open: a file system that does not pass locks on (some FUSE file systems, NFS
// without a lock manager) locks nothing, and the game relies on the private lock alone;
// a file that is not there (before the first save, after a reset) has no inode to lock;
// another program's range lock over the whole file (lockf) looks like another copy; and a
// player who may only read the file takes no lock, as that copy cannot save either.
enum class InodeLockOutcome {
    Locked,      // fd holds the lock
    Busy,        // another copy holds it
    NotLockable, // no lock to be had on this file (see above); fd is -1
};
InodeLockOutcome lockTheFile(const QByteArray &resolvedPath, int &fd);

// Locks the file open as fd (which must be open for writing). Returns 0 or the errno.
int lockInode(int fd);
