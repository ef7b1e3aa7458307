// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/money.h"
#include "game/savefile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "testsupport.h"

#include "countersfixture.h"
#include "loadcases.h"

#include <QTest>

namespace {

using namespace LoadCases;

// What the main window does at start-up: starting values, then the load on top of them.
struct Loaded {
    qint32 balance = StartingBalance;
    GameStatistics statistics;
    QString error;
};

Loaded loadSaveFile()
{
    Loaded loaded;
    TextFile file;
    try {
        readSaveFile(file, loaded.balance, loaded.statistics);
    } catch (const Exception &error) {
        loaded.error = error.message();
    }
    return loaded;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    void load_data() { LoadCases::addRows(); }
    void load()
    {
        QFETCH(QByteArray, contents);
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(QString, error);
        TemporaryWorkingDirectory directory;
        writeBytes(saveFileName(), contents);

        const Loaded loaded = loadSaveFile();
        QCOMPARE(loaded.error, error);
        QCOMPARE(loaded.balance, balance);
        QCOMPARE(countersOf(loaded.statistics), counters);
    }

    void counterRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("value");
        // Negative values as 32-bit counters took them: modulo 2^32.
        QTest::newRow("lowest") << "-2147483648" << true << quint64(2147483648);
        QTest::newRow("below lowest") << "-2147483649" << false << quint64(0);
        QTest::newRow("minus one") << "-1" << true << quint64(4294967295);
        QTest::newRow("minus zero") << "-0" << true << quint64(0);
        QTest::newRow("32-bit highest") << "4294967295" << true << quint64(4294967295);
        QTest::newRow("past 32 bits") << "4294967296" << true << quint64(4294967296);
        QTest::newRow("highest") << "18446744073709551615" << true << quint64(18446744073709551615ULL);
        QTest::newRow("above highest") << "18446744073709551616" << false << quint64(0);
        QTest::newRow("far above highest") << "99999999999999999999" << false << quint64(0);
        QTest::newRow("plus sign") << "+7" << true << quint64(7);
        QTest::newRow("only blanks") << "  " << false << quint64(0);
    }
    void counterRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint64, value);
        if (valid) {
            QCOMPARE(parseCounterLine(text), value);
        } else {
            try {
                parseCounterLine(text);
                QFAIL("accepted");
            } catch (const EConvertError &error) {
                QCOMPARE(error.message(), notAnInteger(text));
            }
        }
    }

    void writeThenRead_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<Counters>("counters");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("start, 30 bytes") << StartingBalance << ZeroCounters
                                         << QByteArray("1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        QTest::newRow("example") << -110 << Example << lines(ExampleLines);
        QTest::newRow("widest values") << -999999999 << Counters{18446744073709551615ULL, 0, 0, 0, 0, 0, 0, 2147483648}
                                       << lines({"-999999999", "18446744073709551615", "0", "0", "0", "0", "0", "0",
                                                 "2147483648"});
        // Ten-digit counters above 2^32 and longer ones, each in its own line.
        QTest::newRow("past 32 bits") << 1000 << Counters{4294967296,
                                                          9999999999,
                                                          10000000000,
                                                          12345678901234567,
                                                          1,
                                                          0,
                                                          18446744073709551614ULL,
                                                          18446744073709551615ULL}
                                      << lines({"1000", "4294967296", "9999999999", "10000000000", "12345678901234567",
                                                "1", "0", "18446744073709551614", "18446744073709551615"});
    }
    void writeThenRead()
    {
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(QByteArray, bytes);
        TemporaryWorkingDirectory directory;
        TextFile file;
        writeSaveFile(file, balance, statisticsOf(counters));
        QCOMPARE(readBytes(saveFileName()), bytes);

        const Loaded loaded = loadSaveFile();
        QCOMPARE(loaded.error, QString());
        QCOMPARE(loaded.balance, balance);
        QCOMPARE(countersOf(loaded.statistics), counters);
    }

    void failedReadLeavesTheFileClosed()
    {
        TemporaryWorkingDirectory directory;
        writeBytes(saveFileName(), lines(withLine(StartLines, 4, "x")));
        TextFile file;
        qint32 balance = StartingBalance;
        GameStatistics statistics;
        QVERIFY_THROWS_EXCEPTION(EConvertError, readSaveFile(file, balance, statistics));
        QVERIFY(!file.isOpen());

        writeSaveFile(file, -110, statisticsOf(Example));
        QCOMPARE(readBytes(saveFileName()), lines(ExampleLines));
    }

    void missingFileIsAnInOutError()
    {
        TemporaryWorkingDirectory directory;
        TextFile file;
        qint32 balance = StartingBalance;
        GameStatistics statistics;
        try {
            readSaveFile(file, balance, statistics);
            QFAIL("read a missing file");
        } catch (const EInOutError &error) {
            QCOMPARE(error.message(), "Datei nicht gefunden");
        }
        QCOMPARE(balance, StartingBalance);
        QVERIFY(!file.isOpen());
    }

    void failedWritePropagates()
    {
        TemporaryWorkingDirectory directory;
        QVERIFY(QDir().mkdir(saveFileName())); // a directory where the file should go
        TextFile file;
        QVERIFY_THROWS_EXCEPTION(EInOutError, writeSaveFile(file, StartingBalance, GameStatistics()));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_savefile.moc"
