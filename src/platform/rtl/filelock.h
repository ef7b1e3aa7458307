// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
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
// taken on a lock file of this program's own, named after the file's identity, in the
// game's private folder (platform/rtl/privatefolder.h); so no other program's lock on the
// file or its folder gets in the way, only another holder of this kind of lock, another
// copy of the game, holds it, and nothing of the game's lies in the player's folder. The
// system drops the lock with the process however that ends; the object removes its lock
// file as it goes, and a start after a killed copy takes over the file that copy left.
// A file of several hard links, which the save writes in place, is locked under its
// inode too, so that its names in other folders are the same game. And the file itself,
// where it is there, is locked as well (inodelock.h), which other logins, other players
// and other roads to it see; the saves hand that lock on to each replacement.
class FileLock {
public:
    enum class State {
        Held,              // this object holds the lock
        HeldByAnotherCopy, // another copy of the game (or another object here) holds it
        Unresolved,        // the name leads nowhere that could be locked; the load says why
        Failed,            // no lock could be had: see folder() and error()
    };

    explicit FileLock(const QString &name);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    State state() const { return m_state; }
    // The file locked; empty unless the name could be resolved.
    const FileIdentity &identity() const { return m_identity; }
    // The private folder the lock lies in; where none could be had, the one tried, or the
    // save file's name where a passing failure to look at it did not pass.
    const QByteArray &folder() const { return m_folder; }
    // Failed: the errno of the call that failed, or 0 where the folder is not the player's own.
    int error() const { return m_error; }
    // The keys of the lock files held (Held), or the one found held by the running copy
    // (HeldByAnotherCopy; none where only the file itself was), each the name of a
    // channel to that copy.
    const QList<QByteArray> &keys() const { return m_keys; }
    // Whether the file itself is locked too.
    bool holdsTheFile() const { return m_fileFd >= 0; }

    // The save's side (replacementlock.h).
    static int lockReplacementOf(const QByteArray &targetPath, int fd);
    static void replacementSettled(const QByteArray &targetPath, int lockFd, bool replaced);

private:
    struct Held {
        int fd = -1;
        QByteArray path;
    };
    void release(Held &lock);

    Held m_nameLock;
    Held m_inodeLock; // held as well for a file of several hard links
    State m_state = State::Unresolved;
    FileIdentity m_identity;
    QByteArray m_resolvedPath;
    int m_fileFd = -1;
    QList<QByteArray> m_keys;
    QByteArray m_folder;
    int m_error = 0;
};
