// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>

// Paths as the system calls take them, and their pieces.
QByteArray nativePath(const QString &name);
// The folder a path names its entry in: "." for a bare name, "/" for an entry of the root.
QByteArray directoryOf(const QByteArray &path);
QByteArray baseNameOf(const QByteArray &path);

// The file a name stands for once all symbolic links are followed. The last step may be
// missing (a dangling link): then `exists` is false and `path` is where to create it.
struct ResolvedFile {
    QByteArray path;
    bool exists = false;
    struct stat status {};
};

// Follows only links that the effective user or root owns: any other is refused as access
// denied, wherever it lies.
// Raises EInOutError when a step cannot be looked at or the links go round in a loop.
ResolvedFile resolveLinks(const QByteArray &name);
// The same, giving the errno instead of raising it.
std::optional<ResolvedFile> resolveLinks(const QByteArray &name, int &error);

// Refusals before a file is read, written or removed, raised as EInOutError.

// Only regular files: a directory is refused as one, anything else as access denied.
void requireRegular(const struct stat &status);
// What the user could open for writing, judged with the effective user's rights. Root
// passes every access check, so a file without any write bit counts as protected as well.
void requireWritable(const ResolvedFile &file);
