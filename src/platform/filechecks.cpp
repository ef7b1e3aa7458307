// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filechecks.h"

#include "posixcalls.h"

#include <unistd.h>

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
