// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlock.h"

#include "exceptions.h"
#include "filelinks.h"
#include "filepaths.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <optional>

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
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 022) == 0;
}

std::optional<QByteArray> privateFolder(const QByteArray &parent, const QByteArray &name)
{
    const QByteArray path = parent + '/' + name;
    ::mkdir(path.constData(), 0700);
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

std::optional<FileIdentity> identityOf(const QString &name)
{
    try {
        const ResolvedFile file = resolveLinks(nativePath(name));
        struct stat folder;
        if (::stat(directoryOf(file.path).constData(), &folder) != 0)
            return std::nullopt;
        return FileIdentity{folder.st_dev, folder.st_ino, baseNameOf(file.path)};
    } catch (const EInOutError &) {
        return std::nullopt;   // the load will say what is wrong with the name
    }
}

} // namespace

QByteArray FileIdentity::key() const
{
    const QByteArray nameHash = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16);
    return QByteArray::number(quint64(device), 16) + '-' + QByteArray::number(quint64(folderInode), 16) + '-' + nameHash;
}

FileLock::FileLock(const QString &name)
{
    const std::optional<FileIdentity> identity = identityOf(name);
    if (!identity)
        return;
    m_identity = *identity;
    const std::optional<QByteArray> folder = lockFolder();
    if (!folder)
        return;
    const QByteArray path = *folder + '/' + m_identity.key() + ".lock";
    int fd;
    do
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    int result;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_fd = fd;
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::HeldByAnotherCopy : State::Unavailable;
    ::close(fd);
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
