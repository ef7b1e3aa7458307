// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/filelock.h"

#include "platform/rtl/filepaths.h"
#include "platform/rtl/inodelock.h"
#include "platform/rtl/privatefolder.h"
#include "platform/rtl/replacementlock.h"
#include "platform/rtl/systemcalls.h"

#include <QCryptographicHash>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

struct LockedNames {
    FileIdentity identity;
    ResolvedFile file;
    // A file of several hard links is saved in place, so its inode stays; set then.
    std::optional<QByteArray> inodeKey;
};

// Gives the errno where the name cannot be looked at.
std::optional<LockedNames> lookUp(const QByteArray &name, int &error)
{
    const std::optional<ResolvedFile> file = resolveLinks(name, error);
    if (!file)
        return std::nullopt;
    struct stat folder;
    if (retrying([&] { return sys().stat(directoryOf(file->path).constData(), &folder); }) != 0) {
        error = errno;
        return std::nullopt;
    }
    LockedNames names{FileIdentity{folder.st_dev, folder.st_ino, baseNameOf(file->path)}, *file, std::nullopt};
    if (file->exists && file->status.st_nlink > 1)
        names.inodeKey = "inode-" + QByteArray::number(quint64(file->status.st_dev), 16) + '-'
            + QByteArray::number(quint64(file->status.st_ino), 16);
    return names;
}

// A name that cannot be looked at for good is the load's to report (a link another user
// made, a folder that is not there); a failure that passes is waited out as the lock's
// own are, and reported by the lock where it does not pass: taken for "nothing to lock",
// it would let the game play unlocked once the load, a moment later, reads the file.
std::optional<LockedNames> namesOf(const QString &name, int &transientError)
{
    const QByteArray path = nativePath(name);
    std::optional<LockedNames> names;
    retryingTransient([&] {
        int error = 0;
        names = lookUp(path, error);
        errno = error;
        return names ? 0 : -1;
    });
    transientError = !names && isTransientError(errno) ? errno : 0;
    return names;
}

enum class Outcome { Locked, Busy, Failed };

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Locks the lock file at path, keeping the descriptor in fd, or gives the errno.
//
// A holder removes its lock file while it still holds the lock, so the file opened here
// may be one that has just been removed: locking it would lock nothing anyone else sees.
// So the name must still lead to the file locked, or it is opened afresh.
Outcome lockFile(const QByteArray &path, int &fd, int &error)
{
    for (;;) {
        fd = retryingTransient(
            [&] { return sys().open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600); });
        if (fd < 0) {
            error = errno;
            return Outcome::Failed;
        }
        if (retryingTransient([&] { return sys().flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
            error = errno;
            sys().close(std::exchange(fd, -1));
            return error == EWOULDBLOCK ? Outcome::Busy : Outcome::Failed;
        }
        struct stat locked;
        struct stat named;
        if (retryingTransient([&] { return sys().fstat(fd, &locked); }) != 0) {
            error = errno;
            sys().close(std::exchange(fd, -1));
            return Outcome::Failed;
        }
        const int lookedUp = retryingTransient([&] { return sys().lstat(path.constData(), &named); });
        if (lookedUp == 0 && sameFile(locked, named))
            return Outcome::Locked;
        sys().close(std::exchange(fd, -1));
        if (lookedUp != 0 && errno != ENOENT) {
            error = errno;
            return Outcome::Failed;
        }
    }
}

// The locks held in this process, for the saves to hand the lock on the file on.
std::vector<FileLock *> &holders()
{
    static std::vector<FileLock *> locks;
    return locks;
}

} // namespace

QByteArray FileIdentity::key() const
{
    const QByteArray nameHash = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16);
    return QByteArray::number(quint64(device), 16) + '-' + QByteArray::number(quint64(folderInode), 16) + '-'
        + nameHash;
}

FileLock::FileLock(const QString &name)
{
    int transientError = 0;
    const std::optional<LockedNames> names = namesOf(name, transientError);
    if (!names) {
        if (transientError != 0) {
            m_folder = nativePath(name);
            m_error = transientError;
            m_state = State::Failed;
        }
        return;
    }
    m_identity = names->identity;
    const PrivateFolder folder = gamesPrivateFolder();
    if (folder.path.isEmpty()) {
        m_folder = folder.tried;
        m_error = folder.error;
        m_state = State::Failed;
        return;
    }
    m_folder = folder.path;
    m_resolvedPath = names->file.path;
    m_nameLock.path = m_folder + '/' + m_identity.key() + ".lock";
    Outcome outcome = lockFile(m_nameLock.path, m_nameLock.fd, m_error);
    QByteArray busyKey = m_identity.key();
    // Another name of the same file (a hard link in another folder) is the same game.
    if (outcome == Outcome::Locked && names->inodeKey) {
        m_inodeLock.path = m_folder + '/' + *names->inodeKey + ".lock";
        outcome = lockFile(m_inodeLock.path, m_inodeLock.fd, m_error);
        busyKey = *names->inodeKey;
    }
    // The file itself, for the copies that no lock file of this folder reaches.
    if (outcome == Outcome::Locked && names->file.exists && S_ISREG(names->file.status.st_mode)) {
        busyKey.clear();
        if (lockTheFile(m_resolvedPath, m_fileFd) == InodeLockOutcome::Busy)
            outcome = Outcome::Busy;
    }
    if (outcome == Outcome::Locked) {
        m_error = 0;
        m_state = State::Held;
        m_keys << m_identity.key();
        if (names->inodeKey)
            m_keys << *names->inodeKey;
        holders().push_back(this);
        return;
    }
    if (outcome == Outcome::Busy) {
        m_error = 0;
        m_state = State::HeldByAnotherCopy;
        if (!busyKey.isEmpty())
            m_keys << busyKey;
    } else {
        m_state = State::Failed;
    }
    for (Held *lock : {&m_nameLock, &m_inodeLock}) {
        if (lock->fd >= 0)
            release(*lock);
    }
}

FileLock::~FileLock()
{
    std::erase(holders(), this);
    if (m_fileFd >= 0)
        sys().close(m_fileFd);
    for (Held *lock : {&m_inodeLock, &m_nameLock}) {
        if (lock->fd >= 0)
            release(*lock);
    }
}

// Removed while still locked, so that no other copy can lock the file just before it
// goes (see lockFile()).
void FileLock::release(Held &lock)
{
    retrying([&] { return sys().unlink(lock.path.constData()); });
    sys().close(std::exchange(lock.fd, -1));
}

int FileLock::lockReplacementOf(const QByteArray &targetPath, int fd)
{
    for (const FileLock *lock : holders()) {
        if (lock->m_resolvedPath != targetPath)
            continue;
        // A descriptor of its own keeps the lock once the save closes the replacement's.
        const int lockFd = retrying([&] { return sys().duplicate(fd); });
        if (lockFd < 0)
            return -1;
        if (lockInode(lockFd) != 0) {
            sys().close(lockFd);
            return -1;
        }
        return lockFd;
    }
    return -1;
}

void FileLock::replacementSettled(const QByteArray &targetPath, int lockFd, bool replaced)
{
    if (lockFd < 0)
        return;
    for (FileLock *lock : holders()) {
        if (lock->m_resolvedPath != targetPath || !replaced)
            continue;
        if (lock->m_fileFd >= 0)
            sys().close(lock->m_fileFd);
        lock->m_fileFd = lockFd;
        return;
    }
    sys().close(lockFd);
}

int lockReplacementOf(const QByteArray &targetPath, int fd)
{
    return FileLock::lockReplacementOf(targetPath, fd);
}

void replacementSettled(const QByteArray &targetPath, int lockFd, bool replaced)
{
    FileLock::replacementSettled(targetPath, lockFd, replaced);
}
