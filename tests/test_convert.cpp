// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"

#include <QTest>

class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void integerFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "1000" << true << 1000;
        QTest::newRow("leading blank") << " 250" << true << 250;
        QTest::newRow("leading blanks and sign") << "   -17" << true << -17;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
        QTest::newRow("trailing blank") << "250 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("only blanks") << "   " << false << 0;
        QTest::newRow("only sign") << "-" << false << 0;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        QTest::newRow("two signs") << "+-5" << false << 0;
        QTest::newRow("tab") << "\t5" << false << 0;
        QTest::newRow("one above") << "2147483648" << false << 0;
        QTest::newRow("one below") << "-2147483649" << false << 0;
        QTest::newRow("ten digits") << "9999999999" << false << 0;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << 0;
        QTest::newRow("letter") << "12a" << false << 0;
        QTest::newRow("inner blank") << "1 2" << false << 0;
        QTest::newRow("hex") << "0x10" << false << 0;
        QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0663)) << false << 0;
        QTest::newRow("line feeds") << "1000\n0\n-5\n" << false << 0;
    }
    void integerFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(strToInt(text), value);
            return;
        }
        try {
            strToInt(text);
            QFAIL("no EConvertError");
        } catch (const EConvertError &error) {
            QCOMPARE(error.message(), EConvertError::notAnInteger(text).message());
        }
    }

    void errorQuotesTheTextAsGiven()
    {
        try {
            strToInt(QStringLiteral("250 "));
            QFAIL("no EConvertError");
        } catch (const EConvertError &error) {
            QCOMPARE(error.message(), QStringLiteral("'250 ' ist kein gültiger Integerwert"));
        }
    }

    void int64Limits()
    {
        QCOMPARE(tryStrToInt64(u"9223372036854775807"), std::optional<qint64>(9223372036854775807LL));
        QCOMPARE(tryStrToInt64(u"-9223372036854775807"), std::optional<qint64>(-9223372036854775807LL));
        QCOMPARE(tryStrToInt64(u"9223372036854775808"), std::optional<qint64>());
        QCOMPARE(tryStrToInt64(u"-9223372036854775808"), std::optional<qint64>());
        QCOMPARE(tryStrToInt64(u"4294967295"), std::optional<qint64>(4294967295LL));
    }

    void decimalBeyond64Bits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<quint64>("magnitude");
        QTest::newRow("highest") << "18446744073709551615" << true << false << quint64(18446744073709551615ULL);
        QTest::newRow("highest, negative")
            << " -18446744073709551615" << true << true << quint64(18446744073709551615ULL);
        QTest::newRow("one above") << "18446744073709551616" << false << false << quint64(0);
        QTest::newRow("ten above") << "18446744073709551625" << false << false << quint64(0);
        QTest::newRow("leading zeros") << "000000000000000000000000018" << true << false << quint64(18);
        QTest::newRow("malformed") << "1844674407370955161 " << false << false << quint64(0);
    }
    void decimalBeyond64Bits()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, negative);
        QFETCH(quint64, magnitude);
        const std::optional<DecimalNumber> number = tryParseDecimal(text);
        QCOMPARE(number.has_value(), valid);
        if (valid) {
            QCOMPARE(number->negative, negative);
            QCOMPARE(number->magnitude, magnitude);
        }
    }

    void toText()
    {
        QCOMPARE(intToStr(-110), QStringLiteral("-110"));
        QCOMPARE(intToStr(1234567), QStringLiteral("1234567"));
        QCOMPARE(intToStr(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808"));
        QCOMPARE(uintToStr(4294967295U), QStringLiteral("4294967295"));
        QCOMPARE(uintToStr(0), QStringLiteral("0"));
        QCOMPARE(uint128ToStr(0), QStringLiteral("0"));
        QCOMPARE(uint128ToStr(UInt128(18446744073709551615ULL) + 1), QStringLiteral("18446744073709551616"));
        QCOMPARE(uint128ToStr(UInt128(18446744073709551615ULL) * 6), QStringLiteral("110680464442257309690"));
    }
};

QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
