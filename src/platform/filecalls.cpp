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

constexpr FileCalls systemCalls{
    openFile, ::read, ::write, ::stat, ::lstat, ::fstat, ::readlink, effectiveAccess,
    ::fchmod, ::ftruncate, ::fsync, ::close, ::linkat, ::rename, ::unlink,
    ::opendir, ::readdir, ::closedir,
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
