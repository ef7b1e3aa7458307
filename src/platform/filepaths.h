// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Paths as the system calls take them, and their pieces.
QByteArray nativePath(const QString &name);
// The folder a path names its entry in: "." for a bare name, "/" for an entry of the root.
QByteArray directoryOf(const QByteArray &path);
QByteArray baseNameOf(const QByteArray &path);
