// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/percentage.h"
#include "game/statisticstext.h"
#include "platform/rtl/floattext.h"

#include "statisticstextcases.h"

#include <QTest>

class TestStatisticsText : public QObject {
    Q_OBJECT
private slots:
    void init() { m_separator = decimalSeparator(); }
    void cleanup() { setDecimalSeparator(m_separator); }

    void text_data() { StatisticsTextCases::addRows(); }
    void text()
    {
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        setDecimalSeparator(separator);
        QCOMPARE(statisticsText(balance, statisticsOf(counters)), expected);
    }

    void percentage_data()
    {
        QTest::addColumn<quint64>("count");
        QTest::addColumn<quint64>("fieldsPlayed");
        QTest::addColumn<QString>("expected");
        // 12.65625 lies just above the half in extended precision and just below it in double.
        QTest::newRow("needs extended precision") << quint64(243) << quint64(1920) << "12.6563";
        // Just below 93.13845: double rounds both numbers before it divides and comes out at 93.1385.
        QTest::newRow("64-bit counts need extended precision")
            << quint64(3356896223694989095) << quint64(6) * 600700037362834440 << "93.1384";
        QTest::newRow("smallest share shown") << quint64(1) << quint64(1000000) << "0.0001";
        QTest::newRow("too small to show") << quint64(1) << quint64(20000000) << "0";
        QTest::newRow("none") << quint64(0) << quint64(6) << "0";
    }
    void percentage()
    {
        QFETCH(quint64, count);
        QFETCH(quint64, fieldsPlayed);
        QFETCH(QString, expected);
        setDecimalSeparator('.');
        QCOMPARE(percentageText(count, fieldsPlayed), expected);
    }

private:
    QChar m_separator;
};

QTEST_GUILESS_MAIN(TestStatisticsText)
#include "test_statisticstext.moc"
