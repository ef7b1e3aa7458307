// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whole-file operations beside the text files, failing with EInOutError as they do.

// Whether a file exists; a directory of that name counts as none. Only "no such file"
// means none: any other failure to look raises EInOutError, so that a file that merely
// could not be seen is never taken for a missing one.
bool fileExists(const QString &name);
// Removes a file, behind any symbolic links; refuses what is not a regular file and
// what the user may not write (a file without any write permission bit, also for root).
void eraseFile(const QString &name);
