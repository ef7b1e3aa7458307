// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <sys/stat.h>

// The file a name stands for once all symbolic links are followed. The last step may be
// missing (a dangling link): then `exists` is false and `path` is where to create it.
struct ResolvedFile {
    QByteArray path;
    bool exists = false;
    struct stat status {};
};

// Follows links only as the kernel would let the effective user follow them: a link
// planted by another user in a sticky world-writable folder is refused as access denied.
// Raises EInOutError when a step cannot be looked at or the links go round in a loop.
ResolvedFile resolveLinks(const QByteArray &name);
