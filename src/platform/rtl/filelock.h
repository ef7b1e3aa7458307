// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Which file a name stands for once its links are followed: the folder the file is in
// (device and inode) and its name there. It stays the same while saves replace the file,
// a reset erases it and the next save creates it again, and whichever folder or link
// the name was reached through.
struct FileIdentity {
    dev_t device = 0;
    ino_t folderInode = 0;
    QByteArray name;
    // The identity as a text fit for a file name: "<device>-<folder inode>-<name's hash>".
    QByteArray key() const;
};

// An advisory lock on the file a name stands for, for as long as the object lives. It is
// taken on a lock file of this program's own, named after the file's identity, in a
// folder only the user may write to ($XDG_RUNTIME_DIR/kugra, else /tmp/kugra-<uid>); so
// no other program's lock on the file or its folder gets in the way, and only another
// holder of this kind of lock, another copy of the game, holds it. The system drops it
// with the process however that ends; the small lock file stays for the next start.
// A file of several hard links, which the save writes in place, is locked under its
// inode too, so that its names in other folders are the same game.
class FileLock {
public:
    enum class State {
        Held,              // this object holds the lock
        HeldByAnotherCopy, // another copy of the game (or another object here) holds it
        Unavailable,       // no lock could be taken at all (no private folder, say)
    };

    explicit FileLock(const QString &name);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    State state() const { return m_state; }
    // The file locked; empty unless the name could be resolved.
    const FileIdentity &identity() const { return m_identity; }

private:
    int m_fd = -1;
    int m_inodeFd = -1; // held as well for a file of several hard links
    State m_state = State::Unavailable;
    FileIdentity m_identity;
};
