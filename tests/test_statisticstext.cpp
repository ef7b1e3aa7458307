// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/percentage.h"
#include "game/statisticstext.h"
#include "platform/floattext.h"

#include "countersfixture.h"

#include <QTest>

namespace {

// Each entry stands on its own line and is followed by an empty one: two CRs, no LF.
QString entries(const QStringList &texts)
{
    QString text;
    for (const QString &entry : texts)
        text += entry + QStringLiteral("\r\r");
    return text;
}

} // namespace

class TestStatisticsText : public QObject {
    Q_OBJECT
private slots:
    void init() { m_separator = DecimalSeparator(); }
    void cleanup() { SetDecimalSeparator(m_separator); }

    void text_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<Counters>("counters");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");

        QTest::newRow("fresh start, no shares")
            << 1000 << Counters{0, 0, 0, 0, 0, 0, 0, 0} << QChar(',')
            << entries({"1000 €", "0", "0", "0", "0", "0", "0", "0", "0"});
        QTest::newRow("ten draws, comma")
            << 900 << Counters{10, 25, 24, 11, 0, 0, 0, 0} << QChar(',')
            << entries({"900 €", "60", "25 (41,6667 %)", "24 (40 %)", "11 (18,3333 %)",
                        "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
        QTest::newRow("ten draws, full stop")
            << 900 << Counters{10, 25, 24, 11, 0, 0, 0, 0} << QChar('.')
            << entries({"900 €", "60", "25 (41.6667 %)", "24 (40 %)", "11 (18.3333 %)",
                        "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
        // 3 and 9 of 384 are exact halves at the fourth decimal place: 0.78125 and 2.34375.
        QTest::newRow("halves to even, negative balance")
            << -10648 << Counters{64, 372, 3, 9, 0, 0, 0, 0} << QChar(',')
            << entries({"-10648 €", "384", "372 (96,875 %)", "3 (0,7812 %)", "9 (2,3438 %)",
                        "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
        QTest::newRow("every field without a hit")
            << 950 << Counters{5, 30, 0, 0, 0, 0, 0, 0} << QChar(',')
            << entries({"950 €", "30", "30 (100 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)",
                        "0 (0 %)", "0 (0 %)", "0 (0 %)"});
        QTest::newRow("hand-edited, over 100 %")
            << 1000 << Counters{1, 12, 7, 0, 0, 0, 0, 1} << QChar(',')
            << entries({"1000 €", "6", "12 (200 %)", "7 (116,6667 %)", "0 (0 %)", "0 (0 %)",
                        "0 (0 %)", "0 (0 %)", "1 (16,6667 %)"});
        QTest::newRow("counters at their maximum")
            << 2147483647 << Counters(GameStatistics::CounterCount, 4294967295) << QChar(',')
            << entries({"2147483647 €", "25769803770", "4294967295 (16,6667 %)", "4294967295 (16,6667 %)",
                        "4294967295 (16,6667 %)", "4294967295 (16,6667 %)", "4294967295 (16,6667 %)",
                        "4294967295 (16,6667 %)", "4294967295 (16,6667 %)"});
        QTest::newRow("fields beyond 32 bits")
            << 1000 << Counters{715827883, 4294967295, 3, 0, 0, 0, 0, 0} << QChar(',')
            << entries({"1000 €", "4294967298", "4294967295 (100 %)", "3 (0 %)", "0 (0 %)",
                        "0 (0 %)", "0 (0 %)", "0 (0 %)", "0 (0 %)"});
    }
    void text()
    {
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        SetDecimalSeparator(separator);
        QCOMPARE(statisticsText(balance, statisticsOf(counters)), expected);
    }

    void percentage_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<quint64>("fieldsPlayed");
        QTest::addColumn<QString>("expected");
        // 12.65625 lies just above the half in extended precision and just below it in double.
        QTest::newRow("needs extended precision") << quint32(243) << quint64(1920) << "12.6563";
        QTest::newRow("smallest share shown") << quint32(1) << quint64(1000000) << "0.0001";
        QTest::newRow("too small to show") << quint32(1) << quint64(20000000) << "0";
        QTest::newRow("none") << quint32(0) << quint64(6) << "0";
    }
    void percentage()
    {
        QFETCH(quint32, count);
        QFETCH(quint64, fieldsPlayed);
        QFETCH(QString, expected);
        SetDecimalSeparator('.');
        QCOMPARE(percentageText(count, fieldsPlayed), expected);
    }

private:
    QChar m_separator;
};

QTEST_GUILESS_MAIN(TestStatisticsText)
#include "test_statisticstext.moc"
