// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What loading "Save.dat" yields, as one table of cases that both the loader's
// test and the main window's start-up test run, so that a new case is written once.

#include "countersfixture.h"

#include "platform/rtl/exceptions.h"

#include <QList>
#include <QTest>

namespace LoadCases {

inline const QByteArray CrLf = "\r\n";

inline QByteArray lines(const QList<QByteArray> &texts, const QByteArray &lineEnd = CrLf)
{
    QByteArray bytes;
    for (const QByteArray &text : texts)
        bytes += text + lineEnd;
    return bytes;
}

inline QList<QByteArray> withLine(QList<QByteArray> texts, int lineNumber, const QByteArray &text)
{
    texts[lineNumber - 1] = text;
    return texts;
}

inline QString notAnInteger(const QString &text)
{
    return EConvertError::notAnInteger(text).message();
}

inline const Counters Example{3, 12, 5, 1, 0, 0, 0, 0};
inline const QList<QByteArray> ExampleLines{"-110", "3", "12", "5", "1", "0", "0", "0", "0"};
inline const QList<QByteArray> StartLines{"1000", "0", "0", "0", "0", "0", "0", "0", "0"};

// The file's bytes, then what the game holds after the load on top of the starting
// values: the balance, the counters and the error's text (empty when none).
inline void addRows()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint32>("balance");
    QTest::addColumn<Counters>("counters");
    QTest::addColumn<QString>("error");

    QTest::newRow("starting file") << lines(StartLines) << 1000 << ZeroCounters << QString();
    QTest::newRow("example") << lines(ExampleLines) << -110 << Example << QString();
    QTest::newRow("leading blank") << lines(withLine(StartLines, 1, " 250")) << 250 << ZeroCounters << QString();
    QTest::newRow("trailing blank") << lines(withLine(ExampleLines, 1, "250 ")) << 1000 << ZeroCounters
                                    << notAnInteger("250 ");
    QTest::newRow("eleventh character skipped")
        << lines(withLine(StartLines, 1, "12345678901")) << 1234567890 << ZeroCounters << QString();
    QTest::newRow("five lines") << lines(ExampleLines.first(5)) << -110 << Counters{3, 12, 5, 1, 0, 0, 0, 0}
                                << notAnInteger("");
    QTest::newRow("empty file") << QByteArray() << 1000 << ZeroCounters << notAnInteger("");
    QTest::newRow("LF line ends") << lines(ExampleLines, "\n") << 1000 << ZeroCounters << notAnInteger("-110\n3\n12\n");
    QTest::newRow("CR line ends") << lines(ExampleLines, "\r") << -110 << Example << QString();
    // Every counter different, so that one read into the wrong place shows.
    QTest::newRow("CR line ends, all counters set")
        << QByteArray("7\r1\r2\r3\r4\r5\r6\r7\r8\r") << 7 << Counters{1, 2, 3, 4, 5, 6, 7, 8} << QString();
    QTest::newRow("extra lines ignored") << lines(ExampleLines + QList<QByteArray>{"77", "x"}) << -110 << Example
                                         << QString();
    QTest::newRow("negative counter") << lines(withLine(StartLines, 2, "-1")) << 1000
                                      << Counters{4294967295, 0, 0, 0, 0, 0, 0, 0} << QString();
    QTest::newRow("counters above the signed range")
        << lines(withLine(withLine(StartLines, 2, "4294967295"), 9, "2147483648")) << 1000
        << Counters{4294967295, 0, 0, 0, 0, 0, 0, 2147483648} << QString();
    QTest::newRow("counter not a number") << QByteArray("77\r\n1\r\nx\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n") << 77
                                          << Counters{1, 0, 0, 0, 0, 0, 0, 0} << notAnInteger("x");
    // A counter's digits go on past the tenth character; every line is still cut to ten
    // characters where those are no number or a negative one, and so is the balance.
    QTest::newRow("counters past 32 bits, up to 2^64 - 1")
        << lines({"-110", "4294967296", "18446744073709551615", "12345678901", "1", "0", "0", "0", "0"}) << -110
        << Counters{4294967296, 18446744073709551615ULL, 12345678901, 1, 0, 0, 0, 0} << QString();
    QTest::newRow("long counter after blanks, then a rest skipped")
        << lines(withLine(withLine(StartLines, 2, "   18446744073709551615"), 9, "12345678901 x")) << 1000
        << Counters{18446744073709551615ULL, 0, 0, 0, 0, 0, 0, 12345678901} << QString();
    QTest::newRow("counter of 2^64") << lines(withLine(ExampleLines, 3, "18446744073709551616")) << -110
                                     << Counters{3, 0, 0, 0, 0, 0, 0, 0} << notAnInteger("18446744073709551616");
    QTest::newRow("counter of 21 digits") << lines(withLine(ExampleLines, 9, "100000000000000000000x")) << -110
                                          << Counters{3, 12, 5, 1, 0, 0, 0, 0} << notAnInteger("100000000000000000000");
    // Refused with ten characters read while counters had 32 bits, and so still.
    QTest::newRow("ten blanks before a counter")
        << lines(withLine(StartLines, 2, "          5")) << 1000 << ZeroCounters << notAnInteger("          ");
    QTest::newRow("long counter not a number")
        << lines(withLine(StartLines, 2, "12345678x901")) << 1000 << ZeroCounters << notAnInteger("12345678x9");
    QTest::newRow("long negative counter cut to ten") << lines(withLine(StartLines, 2, "-2147483649")) << 1000
                                                      << Counters{4080218932, 0, 0, 0, 0, 0, 0, 0} << QString();
    QTest::newRow("balance cut to ten") << lines(withLine(StartLines, 1, "18446744073709551615")) << 1844674407
                                        << ZeroCounters << QString();
    QTest::newRow("balance beyond the signed range")
        << lines(withLine(StartLines, 1, "2147483648")) << 1000 << ZeroCounters << notAnInteger("2147483648");
}

} // namespace LoadCases
