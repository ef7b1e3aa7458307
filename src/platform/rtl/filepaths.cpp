// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/filepaths.h"

#include "platform/rtl/systemcalls.h"

#include <QFile>

#include <climits>

#include <unistd.h>

QByteArray nativePath(const QString &name)
{
    return QFile::encodeName(name);
}

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray baseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

namespace {

constexpr int maxLinkHops = 40; // as the kernel allows before ELOOP

// A link is followed only where the player or root made it, wherever it lies and whatever
// fs.protected_symlinks says (some systems turn it off, and it covers only sticky folders
// open to all). Another user who may put a link in a folder the player saves in, a shared
// one or a sticky one of theirs, could otherwise aim the load (whose box quotes the file),
// the save or the reset at any file the player may write. The player's own links, and
// those an administrator set up, keep working.
bool madeByAnotherUser(const struct stat &link)
{
    return link.st_uid != ::geteuid() && link.st_uid != 0;
}

} // namespace

std::optional<ResolvedFile> resolveLinks(const QByteArray &name, int &error)
{
    ResolvedFile file;
    file.path = name;
    const auto failed = [&](int errnoValue) {
        error = errnoValue;
        return std::nullopt;
    };
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        if (retrying([&] { return sys().lstat(file.path.constData(), &file.status); }) != 0) {
            if (errno != ENOENT)
                return failed(errno);
            return file;
        }
        if (!S_ISLNK(file.status.st_mode)) {
            file.exists = true;
            return file;
        }
        if (madeByAnotherUser(file.status))
            return failed(EACCES);
        char target[PATH_MAX];
        const ssize_t length = retrying([&] { return sys().readlink(file.path.constData(), target, sizeof target); });
        if (length < 0)
            return failed(errno);
        if (length == ssize_t(sizeof target))
            return failed(ENAMETOOLONG);
        QByteArray next(target, length);
        if (!next.startsWith('/') && file.path.contains('/'))
            next = directoryOf(file.path) + '/' + next;
        file.path = next;
    }
    return failed(ELOOP);
}

ResolvedFile resolveLinks(const QByteArray &name)
{
    int error = 0;
    const std::optional<ResolvedFile> file = resolveLinks(name, error);
    if (!file)
        throwErrno(error);
    return *file;
}

void requireRegular(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        throwErrno(EISDIR);
    if (!S_ISREG(status.st_mode))
        throwErrno(EACCES);
}

void requireWritable(const ResolvedFile &file)
{
    if ((file.status.st_mode & 0222) == 0)
        throwErrno(EACCES);
    if (retrying([&] { return sys().access(file.path.constData(), W_OK); }) != 0)
        throwErrno(errno);
}
