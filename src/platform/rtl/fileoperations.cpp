// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/fileoperations.h"

#include "platform/rtl/filepaths.h"
#include "platform/rtl/systemcalls.h"

#include <sys/stat.h>
#include <unistd.h>

bool fileExists(const QString &name)
{
    // Through the game's own resolver, so that a link the load would refuse is refused here
    // too, and not taken for a missing file.
    const ResolvedFile file = resolveLinks(nativePath(name));
    return file.exists && !S_ISDIR(file.status.st_mode);
}

void eraseFile(const QString &name)
{
    // Through the link, as the save writes through it: the link then dangles, and the
    // next save creates its target again.
    const ResolvedFile file = resolveLinks(nativePath(name));
    if (!file.exists)
        throwErrno(ENOENT);
    requireRegular(file.status);
    requireWritable(file);
    if (retrying([&] { return sys().unlink(file.path.constData()); }) != 0)
        throwErrno(errno);
}
