// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/systemcalls.h"

#include "platform/rtl/exceptions.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

int openFile(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int lockRange(int fd, int command, struct flock *range)
{
    return ::fcntl(fd, command, range);
}

int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int effectiveAccess(const char *path, int mode)
{
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

constexpr FileCalls systemCalls{
    openFile,    ::read,          ::write,     ::pread,        ::pwrite,    ::stat,    ::lstat,    ::fstat,
    ::readlink,  effectiveAccess, ::fchmod,    ::fchown,       ::ftruncate, ::fsync,   ::close,    ::linkat,
    ::rename,    ::unlink,        ::mkdir,     ::flock,        ::opendir,   ::readdir, ::closedir, ::llistxattr,
    ::lgetxattr, ::flistxattr,    ::fsetxattr, ::fremovexattr, lockRange,   duplicate,
};

FileCalls calls = systemCalls;

} // namespace

FileCalls &fileCalls()
{
    return calls;
}

const FileCalls &systemFileCalls()
{
    return systemCalls;
}

void throwErrno(int errnoValue)
{
    throw EInOutError::fromErrno(errnoValue);
}

int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = retrying([&] { return sys().write(fd, data, size_t(size)); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Linux releases the descriptor even when close() fails; once the data is synced an
// interrupted close loses nothing.
int closeDescriptor(int fd)
{
    if (sys().close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

// A directory we may not read cannot be opened to be synced, by us or anyone; the new
// content is in place by then, so that alone is no reason to report a failed save. Any
// other failure to open it is reported like a failed sync: the rename may not last.
void syncDirectory(const QByteArray &directory)
{
    const int fd = retrying([&] { return sys().open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return;
        throwErrno(errno);
    }
    const int result = retrying([&] { return sys().fsync(fd); });
    const int error = errno;
    sys().close(fd);
    if (result != 0 && error != EINVAL)
        throwErrno(error);
}
