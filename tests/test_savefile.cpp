// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/money.h"
#include "game/savefile.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"
#include "testsupport.h"

#include "countersfixture.h"

#include <QTest>

namespace {

const QByteArray CrLf = "\r\n";

QByteArray lines(const QList<QByteArray> &texts, const QByteArray &lineEnd = CrLf)
{
    QByteArray bytes;
    for (const QByteArray &text : texts)
        bytes += text + lineEnd;
    return bytes;
}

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
        loaded.error = error.Message();
    }
    return loaded;
}

const Counters Zeros(GameStatistics::CounterCount, 0);
const Counters Example{3, 12, 5, 1, 0, 0, 0, 0};
const QList<QByteArray> ExampleLines{"-110", "3", "12", "5", "1", "0", "0", "0", "0"};
const QList<QByteArray> StartLines{"1000", "0", "0", "0", "0", "0", "0", "0", "0"};

QList<QByteArray> withLine(QList<QByteArray> texts, int lineNumber, const QByteArray &text)
{
    texts[lineNumber - 1] = text;
    return texts;
}

QString notAnInteger(const QString &text)
{
    return EConvertError::notAnInteger(text).Message();
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    void load_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<Counters>("counters");
        QTest::addColumn<QString>("error");

        QTest::newRow("starting file") << lines(StartLines) << 1000 << Zeros << QString();
        QTest::newRow("example") << lines(ExampleLines) << -110 << Example << QString();
        QTest::newRow("leading blank") << lines(withLine(StartLines, 1, " 250")) << 250 << Zeros << QString();
        QTest::newRow("trailing blank") << lines(withLine(ExampleLines, 1, "250 "))
                                        << 1000 << Zeros << notAnInteger("250 ");
        QTest::newRow("eleventh character skipped") << lines(withLine(StartLines, 1, "12345678901"))
                                                    << 1234567890 << Zeros << QString();
        QTest::newRow("five lines") << lines(ExampleLines.first(5)) << -110 << Counters{3, 12, 5, 1, 0, 0, 0, 0}
                                    << notAnInteger("");
        QTest::newRow("empty file") << QByteArray() << 1000 << Zeros << notAnInteger("");
        QTest::newRow("LF line ends") << lines(ExampleLines, "\n") << 1000 << Zeros
                                      << notAnInteger("-110\n3\n12\n");
        QTest::newRow("CR line ends") << lines(ExampleLines, "\r") << -110 << Example << QString();
        QTest::newRow("extra lines ignored") << lines(ExampleLines + QList<QByteArray>{"77", "x"})
                                             << -110 << Example << QString();
        QTest::newRow("negative counter") << lines(withLine(StartLines, 2, "-1"))
                                          << 1000 << Counters{4294967295, 0, 0, 0, 0, 0, 0, 0} << QString();
        QTest::newRow("counters above the signed range")
            << lines(withLine(withLine(StartLines, 2, "4294967295"), 9, "2147483648"))
            << 1000 << Counters{4294967295, 0, 0, 0, 0, 0, 0, 2147483648} << QString();
        QTest::newRow("counter beyond 32 bits") << lines(withLine(ExampleLines, 3, "4294967296"))
                                                << -110 << Counters{3, 0, 0, 0, 0, 0, 0, 0}
                                                << notAnInteger("4294967296");
        // Only ten characters are read, so the eleventh digit never reaches the conversion.
        QTest::newRow("long negative counter cut to ten") << lines(withLine(StartLines, 2, "-2147483649"))
                                                          << 1000 << Counters{4080218932, 0, 0, 0, 0, 0, 0, 0}
                                                          << QString();
        QTest::newRow("balance beyond the signed range") << lines(withLine(StartLines, 1, "2147483648"))
                                                         << 1000 << Zeros << notAnInteger("2147483648");
    }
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
        QTest::addColumn<quint32>("value");
        QTest::newRow("lowest") << "-2147483648" << true << quint32(2147483648);
        QTest::newRow("below lowest") << "-2147483649" << false << quint32(0);
        QTest::newRow("highest") << "4294967295" << true << quint32(4294967295);
        QTest::newRow("above highest") << "4294967296" << false << quint32(0);
        QTest::newRow("plus sign") << "+7" << true << quint32(7);
        QTest::newRow("only blanks") << "  " << false << quint32(0);
    }
    void counterRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint32, value);
        if (valid) {
            QCOMPARE(parseCounterLine(text), value);
        } else {
            try {
                parseCounterLine(text);
                QFAIL("accepted");
            } catch (const EConvertError &error) {
                QCOMPARE(error.Message(), notAnInteger(text));
            }
        }
    }

    void writeThenRead_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<Counters>("counters");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("start, 30 bytes") << StartingBalance << Zeros
                                         << QByteArray("1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        QTest::newRow("example") << -110 << Example << lines(ExampleLines);
        QTest::newRow("widest values") << -999999999 << Counters{4294967295, 0, 0, 0, 0, 0, 0, 2147483648}
                                       << lines({"-999999999", "4294967295", "0", "0", "0", "0", "0", "0", "2147483648"});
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
            QCOMPARE(error.Message(), "Datei nicht gefunden");
        }
        QCOMPARE(balance, StartingBalance);
        QVERIFY(!file.isOpen());
    }

    void failedWritePropagates()
    {
        TemporaryWorkingDirectory directory;
        QVERIFY(QDir().mkdir(saveFileName()));   // a directory where the file should go
        TextFile file;
        QVERIFY_THROWS_EXCEPTION(EInOutError, writeSaveFile(file, StartingBalance, GameStatistics()));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_savefile.moc"
