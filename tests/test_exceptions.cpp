// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/exceptions.h"

#include <QTest>
#include <cerrno>

class TestExceptions : public QObject {
    Q_OBJECT
private slots:
    void inOutMessages_data()
    {
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << ENOENT << "Datei nicht gefunden";
        QTest::newRow("bad name") << ENAMETOOLONG << "Ungültiger Dateiname";
        QTest::newRow("too many files") << EMFILE << "Zu viele geöffnete Dateien";
        QTest::newRow("permission") << EACCES << "Dateizugriff verweigert";
        QTest::newRow("directory") << EISDIR << "Dateizugriff verweigert";
        QTest::newRow("read-only fs") << EROFS << "Dateizugriff verweigert";
        QTest::newRow("busy") << ETXTBSY << "E/A-Fehler 32";
        QTest::newRow("disk full") << ENOSPC << "E/A-Fehler 112";
        QTest::newRow("file too large") << EFBIG << "E/A-Fehler 112";
        QTest::newRow("device error") << EIO << "E/A-Fehler 1117";
    }
    void inOutMessages()
    {
        QFETCH(int, errnoValue);
        QFETCH(QString, message);
        const EInOutError error = EInOutError::fromErrno(errnoValue);
        QCOMPARE(error.message(), message);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    void runTimeCodesHaveTheirOwnTexts()
    {
        QCOMPARE(EInOutError(100).message(), "Versuch hinter dem Dateiende zu lesen");
        QCOMPARE(EInOutError(101).message(), "Zu wenig Speicherplatz");
        QCOMPARE(EInOutError(106).message(), "Ungültige numerische Eingabe");
    }

    void convertAndDivisionMessages()
    {
        QCOMPARE(EConvertError::notAnInteger("250 ").message(), "'250 ' ist kein gültiger Integerwert");
        QCOMPARE(EZeroDivide().message(), "Gleitkommadivision durch Null");
    }
};

QTEST_GUILESS_MAIN(TestExceptions)
#include "test_exceptions.moc"
