// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The files a save writes beside the file it replaces: "<name>.tmp-" and six random
// letters or digits, so that leftovers can be told from the user's own files.

// A fresh name for a replacement of target; it may already be taken.
QByteArray replacementPathFor(const QByteArray &target);
// Removes the replacements of target that a killed save left behind.
void removeStaleTemporaries(const QByteArray &target);

// A folder that will not let us add or rename an entry, while the file in it may still be writable.
bool folderRefusesChange(int error);
// The file system cannot make unnamed files; a named replacement works everywhere.
bool unnamedFilesUnsupported(int error);
