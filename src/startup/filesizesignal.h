// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets a write beyond the file-size limit fail with EFBIG, which the save reports, instead
// of the system ending the process with SIGXFSZ. The first thing the program does, before
// anything (Qt's start-up warnings to a redirected stderr included) writes.
void ignoreFileSizeSignal();
