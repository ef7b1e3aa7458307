// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/savefile.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

#include <limits>

QString saveFileName()
{
    return QStringLiteral("Save.dat");
}

quint32 parseCounterLine(const QString &text)
{
    const std::optional<qint64> value = tryStrToInt64(text);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<quint32>::max())
        throw EConvertError::notAnInteger(text);
    return quint32(*value); // modulo 2^32, which is the two's complement of a negative value
}

namespace {

// The reader takes at most this many characters of a line; the rest of the line is skipped.
constexpr int SaveLineLength = 10;

// The error that is already on its way matters more than one from closing.
void closeQuietly(TextFile &file)
{
    if (!file.isOpen())
        return;
    try {
        file.closeFile();
    } catch (const Exception &) {
    }
}

} // namespace

void readSaveFile(TextFile &file, qint32 &balance, GameStatistics &statistics)
{
    file.assignFile(saveFileName());
    try {
        file.reset();
        balance = strToInt(file.readLine(SaveLineLength));
        for (int index = 1; index <= GameStatistics::CounterCount; ++index)
            statistics[index] = parseCounterLine(file.readLine(SaveLineLength));
        file.closeFile();
    } catch (...) {
        closeQuietly(file);
        throw;
    }
}

void writeSaveFile(TextFile &file, qint32 balance, const GameStatistics &statistics)
{
    file.assignFile(saveFileName());
    file.rewrite();
    file.writeLine(intToStr(balance));
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        file.writeLine(uintToStr(statistics[index]));
    file.closeFile();
}
