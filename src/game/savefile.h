// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/statistics.h"

#include <QString>

class TextFile;

// "Save.dat": nine lines, the balance, then the eight counters, each line ending in CR LF.

// Relative on purpose: the file lives in the working directory, not beside the program.
QString saveFileName();

// The save writes counters up to 18446744073709551615, so the reader takes them back: any
// value from 0 to 2^64 - 1, and a negative one from -2147483648 on as files of 32-bit
// counters held it, its 32-bit two's complement (-1 → 4294967295). Anything else throws
// EConvertError naming the text.
quint64 parseCounterLine(const QString &text);

// Reads line 1 into balance and lines 2..9 into statistics[1..8], storing each line as soon
// as it is converted: after a failure, what was read before the failing line stays stored and
// the rest keeps the caller's values. The file is closed again before any exception leaves.
//
// Every line is read to its first ten characters, the rest of it skipped. A counter needs
// up to twenty digits, so where those ten characters are a number without a minus sign,
// the digits that follow them directly belong to it too (anything after those is skipped
// as before). So a counter of eleven digits or more loads whole. A line that failed for
// its form while counters had 32 bits still fails, with the same text in its message; of
// the numbers, only those from 4294967296 to 2^64 - 1 load now, and a line beyond that
// fails with its digits in full.
void readSaveFile(TextFile &file, qint32 &balance, GameStatistics &statistics);

// Writes the nine lines; EInOutError propagates.
void writeSaveFile(TextFile &file, qint32 balance, const GameStatistics &statistics);
