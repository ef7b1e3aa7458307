// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/privatefolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool absolute(const QByteArray &path)
{
    return path.startsWith('/');
}

bool isPlayersOwn(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

QByteArray cacheHome()
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (absolute(cache))
        return cache;
    QByteArray home = qgetenv("HOME");
    if (!absolute(home)) {
        const passwd *entry = ::getpwuid(::geteuid());
        home = entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
    }
    return absolute(home) ? home + "/.cache" : QByteArray();
}

// Makes the folder where it is missing and checks what is there.
PrivateFolder make(const QByteArray &path)
{
    PrivateFolder folder;
    folder.tried = path;
    if (retryingTransient([&] { return sys().mkdir(path.constData(), 0700); }) != 0 && errno != EEXIST) {
        folder.error = errno;
        return folder;
    }
    struct stat status;
    if (retryingTransient([&] { return sys().lstat(path.constData(), &status); }) != 0) {
        folder.error = errno;
        return folder;
    }
    if (isPlayersOwn(status) && (status.st_mode & 07777) == 0700)
        folder.path = path;
    return folder;
}

} // namespace

// Not EAGAIN: a lock held elsewhere reports it (as EWOULDBLOCK), and that does not pass.
bool isTransientError(int error)
{
    return error == EIO || error == ENOMEM || error == ENOBUFS || error == ENFILE || error == ENOLCK;
}

PrivateFolder gamesPrivateFolder()
{
    // The runtime folder is the session's, made by the system for the player alone.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat status;
    if (absolute(runtime) && retryingTransient([&] { return sys().lstat(runtime.constData(), &status); }) == 0
        && isPlayersOwn(status) && (status.st_mode & 077) == 0)
        return make(runtime + "/kugra");
    // The cache folder may be a link (to another disk, say), but it must be the
    // player's and open to nobody else's changes.
    const QByteArray cache = cacheHome();
    if (cache.isEmpty())
        return {{}, "~/.cache", ENOENT};
    if (retryingTransient([&] { return sys().mkdir(cache.constData(), 0700); }) != 0 && errno != EEXIST)
        return {{}, cache, errno};
    if (retryingTransient([&] { return sys().stat(cache.constData(), &status); }) != 0)
        return {{}, cache, errno};
    if (!isPlayersOwn(status) || (status.st_mode & 022) != 0)
        return {{}, cache, 0};
    return make(cache + "/kugra");
}
