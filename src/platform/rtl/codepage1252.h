// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, which the text files are written in.
QString decodeWindows1252(const char *bytes, qsizetype size);
// A character the code page lacks becomes '?'.
QByteArray encodeWindows1252(const QString &text);
