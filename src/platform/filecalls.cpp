// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecalls.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

int openFile(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int effectiveAccess(const char *path, int mode)
{
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

// Where the setting cannot be read (no /proc), links are judged as Debian's default has it.
int protectedSymlinksSetting()
{
    const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    char digit = '1';
    const ssize_t got = ::read(fd, &digit, 1);
    ::close(fd);
    return got == 1 && digit == '0' ? 0 : 1;
}

constexpr FileCalls systemCalls{
    openFile, ::read, ::write, ::pread, ::pwrite, ::stat, ::lstat, ::fstat, ::readlink, effectiveAccess,
    ::fchmod, ::fchown, ::ftruncate, ::fsync, ::close, ::linkat, ::rename, ::unlink,
    ::opendir, ::readdir, ::closedir, protectedSymlinksSetting,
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
