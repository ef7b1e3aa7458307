// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelinks.h"

#include "filepaths.h"
#include "posixcalls.h"

#include <climits>

#include <unistd.h>

namespace {

constexpr int maxLinkHops = 40;   // as the kernel allows before ELOOP

} // namespace

ResolvedFile resolveLinks(const QByteArray &name)
{
    ResolvedFile file;
    file.path = name;
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        if (retrying([&] { return sys().lstat(file.path.constData(), &file.status); }) != 0) {
            if (errno != ENOENT)
                throwErrno(errno);
            return file;
        }
        if (!S_ISLNK(file.status.st_mode)) {
            file.exists = true;
            return file;
        }
        char target[PATH_MAX];
        const ssize_t length = retrying([&] { return sys().readlink(file.path.constData(), target, sizeof target); });
        if (length < 0)
            throwErrno(errno);
        if (length == ssize_t(sizeof target))
            throwErrno(ENAMETOOLONG);
        QByteArray next(target, length);
        if (!next.startsWith('/') && file.path.contains('/'))
            next = directoryOf(file.path) + '/' + next;
        file.path = next;
    }
    throwErrno(ELOOP);
}
