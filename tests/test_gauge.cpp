// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/progress.h"
#include "platform/rtl/exceptions.h"

#include <QTest>

class TestGauge : public QObject {
    Q_OBJECT
private slots:
    void progress_data()
    {
        QTest::addColumn<qint64>("play");
        QTest::addColumn<qint32>("scale");
        QTest::addColumn<int>("progress");
        QTest::newRow("first of 1000") << qint64(1) << 1000 << 0;
        QTest::newRow("half to even 0") << qint64(5) << 1000 << 0;
        QTest::newRow("half to even 2 from 1.5") << qint64(15) << 1000 << 2;
        QTest::newRow("half to even 2 from 2.5") << qint64(25) << 1000 << 2;
        QTest::newRow("last play") << qint64(1000) << 1000 << 100;
        QTest::newRow("scale lowered during the run") << qint64(2000) << 1000 << 100;
        QTest::newRow("negative scale") << qint64(10) << -5 << 0;
        QTest::newRow("far beyond int") << qint64(10000000000) << 1 << 100;
    }
    void progress()
    {
        QFETCH(qint64, play);
        QFETCH(qint32, scale);
        QFETCH(int, progress);
        QCOMPARE(gaugeProgress(play, scale), progress);
    }

    void zeroScaleIsADivisionByZero()
    {
        try {
            gaugeProgress(1, 0);
            QFAIL("no error");
        } catch (const EZeroDivide &error) {
            QCOMPARE(error.message(), "Gleitkommadivision durch Null");
        }
    }
};

QTEST_GUILESS_MAIN(TestGauge)
#include "test_gauge.moc"
