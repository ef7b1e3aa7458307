// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/floattext.h"

#include <QProcess>
#include <QTest>

#include <cstdio>

Q_DECLARE_METATYPE(long double)

namespace {

const char childVariable[] = "KUGRA_PRINT_DECIMAL_SEPARATOR";

// Restores the '.' that other tests expect.
struct SeparatorScope {
    explicit SeparatorScope(QChar separator) { setDecimalSeparator(separator); }
    ~SeparatorScope() { setDecimalSeparator(u'.'); }
};

} // namespace

class TestFloatText : public QObject {
    Q_OBJECT
private slots:
    void generalFormat_data()
    {
        QTest::addColumn<long double>("value");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("comma");
        // Percentages are computed as k / 10000 in extended precision.
        QTest::newRow("25 of 60") << 416667.0L / 10000 << "41.6667"
                                  << "41,6667";
        QTest::newRow("24 of 60") << 400000.0L / 10000 << "40"
                                  << "40";
        QTest::newRow("11 of 60") << 183333.0L / 10000 << "18.3333"
                                  << "18,3333";
        QTest::newRow("3 of 384") << 7812.0L / 10000 << "0.7812"
                                  << "0,7812";
        QTest::newRow("smallest share") << 1.0L / 10000 << "0.0001"
                                        << "0,0001";
        QTest::newRow("all") << 1000000.0L / 10000 << "100"
                             << "100";
        QTest::newRow("zero") << 0.0L << "0"
                              << "0";
        QTest::newRow("negative zero") << -0.0L << "0"
                                       << "0";
        QTest::newRow("negative") << -2.5L << "-2.5"
                                  << "-2,5";
        QTest::newRow("15 significant digits") << 123456789012.3456L << "123456789012.346"
                                               << "123456789012,346";
        QTest::newRow("rounds up to a whole") << 0.9999999999999999L << "1"
                                              << "1";
        QTest::newRow("largest fixed") << 999999999999999.0L << "999999999999999"
                                       << "999999999999999";
        QTest::newRow("rounds into exponent") << 999999999999999.9L << "1E15"
                                              << "1E15";
        QTest::newRow("large") << 1.5e20L << "1.5E20"
                               << "1,5E20";
        QTest::newRow("below fixed range") << 0.00001L << "1E-5"
                                           << "1E-5";
        QTest::newRow("small with fraction") << -1.25e-7L << "-1.25E-7"
                                             << "-1,25E-7";
        QTest::newRow("three-digit exponent") << 1e300L << "1E300"
                                              << "1E300";
    }
    void generalFormat()
    {
        QFETCH(long double, value);
        QFETCH(QString, point);
        QFETCH(QString, comma);
        QCOMPARE(floatToStr(value), point);
        const SeparatorScope scope(u',');
        QCOMPARE(floatToStr(value), comma);
    }

    void roundsHalvesToEven_data()
    {
        QTest::addColumn<long double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.5") << 0.5L << 0.0;
        QTest::newRow("1.5") << 1.5L << 2.0;
        QTest::newRow("2.5") << 2.5L << 2.0;
        QTest::newRow("-0.5") << -0.5L << 0.0;
        QTest::newRow("-1.5") << -1.5L << -2.0;
        QTest::newRow("-2.5") << -2.5L << -2.0;
        QTest::newRow("just above a half") << 2.5L + 1e-15L << 3.0;
        QTest::newRow("beyond double's precision") << 78125.0L + 0.5L - 1.0L / (1ULL << 40) << 78125.0;
    }
    void roundsHalvesToEven()
    {
        QFETCH(long double, value);
        QFETCH(double, rounded);
        QCOMPARE(double(roundHalfEven(value)), rounded);
    }

    // QLocale::system() is fixed once read, so each locale needs a process of its own.
    void readsSeparatorFromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("separator");
        QTest::newRow("German") << "de_DE.UTF-8"
                                << ",";
        QTest::newRow("English") << "en_US.UTF-8"
                                 << ".";
        QTest::newRow("C") << "C"
                           << ".";
    }
    void readsSeparatorFromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, separator);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), separator);
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        readDecimalSeparatorFromLocale();
        std::fputs(QString(decimalSeparator()).toUtf8().constData(), stdout);
        return 0;
    }
    QCoreApplication application(argc, argv);
    TestFloatText test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_floattext.moc"
