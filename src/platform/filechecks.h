// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filelinks.h"

#include <sys/stat.h>

// Refusals before a file is read, written or removed, raised as EInOutError.

// Only regular files: a directory is refused as one, anything else as access denied.
void requireRegular(const struct stat &status);
// What the user could open for writing, judged with the effective user's rights. Root
// passes every access check, so a file without any write bit counts as protected as well.
void requireWritable(const ResolvedFile &file);
