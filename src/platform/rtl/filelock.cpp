// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/filelock.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filepaths.h"
#include "platform/rtl/systemcalls.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of the user's own that nobody else may write to: anyone who could put files
// there could hold the game's lock, or plant a link in place of a lock file.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status;
    return retrying([&] { return sys().lstat(path.constData(), &status); }) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 022) == 0;
}

std::optional<QByteArray> privateFolder(const QByteArray &parent, const QByteArray &name)
{
    const QByteArray path = parent + '/' + name;
    retrying([&] { return sys().mkdir(path.constData(), 0700); });
    if (!isPrivateFolder(path))
        return std::nullopt;
    return path;
}

std::optional<QByteArray> lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(runtime))
        return privateFolder(runtime, "kugra");
    return privateFolder("/tmp", "kugra-" + QByteArray::number(::geteuid()));
}

struct LockedNames {
    FileIdentity identity;
    // A file of several hard links is saved in place, so its inode stays; set then.
    std::optional<QByteArray> inodeKey;
};

std::optional<LockedNames> namesOf(const QString &name)
{
    try {
        const ResolvedFile file = resolveLinks(nativePath(name));
        struct stat folder;
        if (retrying([&] { return sys().stat(directoryOf(file.path).constData(), &folder); }) != 0)
            return std::nullopt;
        LockedNames names{FileIdentity{folder.st_dev, folder.st_ino, baseNameOf(file.path)}, std::nullopt};
        if (file.exists && file.status.st_nlink > 1)
            names.inodeKey = "inode-" + QByteArray::number(quint64(file.status.st_dev), 16) + '-'
                + QByteArray::number(quint64(file.status.st_ino), 16);
        return names;
    } catch (const EInOutError &) {
        return std::nullopt; // the load will say what is wrong with the name
    }
}

enum class Outcome { Locked, Busy, Failed };

// Locks folder/key.lock, keeping the descriptor in fd.
Outcome lockFile(const QByteArray &folder, const QByteArray &key, int &fd)
{
    const QByteArray path = folder + '/' + key + ".lock";
    fd = retrying(
        [&] { return sys().open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600); });
    if (fd < 0)
        return Outcome::Failed;
    if (retrying([&] { return sys().flock(fd, LOCK_EX | LOCK_NB); }) == 0)
        return Outcome::Locked;
    const Outcome outcome = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Failed;
    sys().close(fd);
    fd = -1;
    return outcome;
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
    const std::optional<LockedNames> names = namesOf(name);
    if (!names)
        return;
    m_identity = names->identity;
    const std::optional<QByteArray> folder = lockFolder();
    if (!folder)
        return;
    Outcome outcome = lockFile(*folder, m_identity.key(), m_fd);
    // Another name of the same file (a hard link in another folder) is the same game.
    if (outcome == Outcome::Locked && names->inodeKey)
        outcome = lockFile(*folder, *names->inodeKey, m_inodeFd);
    if (outcome == Outcome::Locked) {
        m_state = State::Held;
        return;
    }
    m_state = outcome == Outcome::Busy ? State::HeldByAnotherCopy : State::Unavailable;
    for (int *fd : {&m_fd, &m_inodeFd}) {
        if (*fd >= 0)
            sys().close(std::exchange(*fd, -1));
    }
}

FileLock::~FileLock()
{
    for (const int fd : {m_fd, m_inodeFd}) {
        if (fd >= 0)
            sys().close(fd);
    }
}
