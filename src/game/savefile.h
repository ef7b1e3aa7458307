// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/statistics.h"

#include <QString>

class TextFile;

// "Save.dat": nine lines, the balance, then the eight counters, each line ending in CR LF.

// Relative on purpose: the file lives in the working directory, not beside the program.
QString saveFileName();

// The save writes counters up to 4294967295, so the reader takes them back: any value from
// -2147483648 to 4294967295, a negative one as its 32-bit two's complement (-1 → 4294967295).
// Anything else throws EConvertError naming the text.
quint32 parseCounterLine(const QString &text);

// Reads line 1 into balance and lines 2..9 into statistics[1..8], storing each line as soon
// as it is converted: after a failure, what was read before the failing line stays stored and
// the rest keeps the caller's values. The file is closed again before any exception leaves.
void readSaveFile(TextFile &file, qint32 &balance, GameStatistics &statistics);

// Writes the nine lines; EInOutError propagates.
void writeSaveFile(TextFile &file, qint32 balance, const GameStatistics &statistics);
