// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/savefile.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

QString saveFileName()
{
    return QStringLiteral("Save.dat");
}

quint64 parseCounterLine(const QString &text)
{
    constexpr quint64 lowestNegative = quint64(1) << 31; // the magnitude of -2147483648
    const std::optional<DecimalNumber> number = tryParseDecimal(text);
    if (!number || (number->negative && number->magnitude > lowestNegative))
        throw EConvertError::notAnInteger(text);
    if (!number->negative)
        return number->magnitude;
    // Modulo 2^32, which is the two's complement of a negative value.
    return quint32(0U - quint32(number->magnitude));
}

namespace {

// The reader takes at most this many characters of a line; the rest of the line is skipped.
constexpr int SaveLineLength = 10;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A counter's first ten characters and, where they are a number without a minus sign, the
// digits right after them. A negative number keeps to ten characters, as it always has.
QString readCounterLine(TextFile &file)
{
    QString text = file.read(SaveLineLength);
    const std::optional<DecimalNumber> start = tryParseDecimal(text);
    if (start && !start->negative) {
        // One character at a time: the first that is no digit is taken from the line too,
        // which the end of the line skips anyway.
        for (QString next = file.read(1); !next.isEmpty() && isDigit(next.front()); next = file.read(1))
            text += next;
    }
    file.endLine();
    return text;
}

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
            statistics[index] = parseCounterLine(readCounterLine(file));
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
