// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/inodelock.h"

#include "platform/rtl/privatefolder.h"
#include "platform/rtl/systemcalls.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Far past any save file, and within the 32-bit offsets of old NFS lock managers.
constexpr off_t lockedByte = 0x7ffffffe;
// A name that leads to another file each time it is looked at is being saved over
// again and again; the game then takes the private lock alone.
constexpr int attempts = 10;

} // namespace

int lockInode(int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = lockedByte;
    range.l_len = 1;
    if (retryingTransient([&] { return sys().lockRange(fd, F_OFD_SETLK, &range); }) != 0)
        return errno;
    return 0;
}

InodeLockOutcome lockTheFile(const QByteArray &resolvedPath, int &fd)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Not blocking, not following a link put there meanwhile; a player who may not
        // write the file cannot save it either, and takes no lock.
        fd = retrying([&] {
            return sys().open(resolvedPath.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0);
        });
        if (fd < 0)
            return InodeLockOutcome::NotLockable;
        struct stat opened;
        if (retrying([&] { return sys().fstat(fd, &opened); }) != 0 || !S_ISREG(opened.st_mode)) {
            sys().close(std::exchange(fd, -1));
            return InodeLockOutcome::NotLockable;
        }
        const int error = lockInode(fd);
        if (error == EAGAIN || error == EACCES) {
            sys().close(std::exchange(fd, -1));
            return InodeLockOutcome::Busy;
        }
        if (error != 0) {
            sys().close(std::exchange(fd, -1));
            return InodeLockOutcome::NotLockable;
        }
        // The holder may have just put a replacement in place and let the old file go.
        struct stat named;
        if (retrying([&] { return sys().lstat(resolvedPath.constData(), &named); }) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return InodeLockOutcome::Locked;
        sys().close(std::exchange(fd, -1));
    }
    return InodeLockOutcome::NotLockable;
}
