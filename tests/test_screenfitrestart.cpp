// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the screen fit leaves in the environment for the new start, on screens
// the offscreen platform makes up from a configuration file. Qt reads its
// factors and screens once per process, so each case runs this test again as
// a child that reports the fit's answer and the environment after it.

#include "startup/screenfit.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr char ChildMarker[] = "KUGRA_TEST_SCREENFIT_CHILD";
constexpr QSize MainWindowClient(1004, 482);

int reportTheFit()
{
    const bool restart = lowerScaleToFitScreens(MainWindowClient);
    std::printf("restart=%d\nQT_SCALE_FACTOR=%s\nQT_SCREEN_SCALE_FACTORS=%s\nKUGRA_SCALE_FITTED=%s\n", restart ? 1 : 0,
                qgetenv("QT_SCALE_FACTOR").constData(), qgetenv("QT_SCREEN_SCALE_FACTORS").constData(),
                qgetenv("KUGRA_SCALE_FITTED").constData());
    return 0;
}

// One offscreen screen as the platform's configuration file gives it.
QString screen(const QString &name, int x, int width, int height)
{
    return QStringLiteral(R"({"name": "%1", "x": %2, "y": 0, "width": %3, "height": %4})")
        .arg(name)
        .arg(x)
        .arg(width)
        .arg(height);
}

} // namespace

class TestScreenFitRestart : public QObject {
    Q_OBJECT
private slots:
    void environmentForTheNewStart_data()
    {
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("report");

        const QString small = screen(QStringLiteral("small"), 0, 1366, 768);
        QTest::newRow("the player's own factor stays, the screen's is lowered under it")
            << QStringList{small} << QStringList{QStringLiteral("QT_SCALE_FACTOR=1.5")}
            << QStringLiteral("restart=1\nQT_SCALE_FACTOR=1.5\nQT_SCREEN_SCALE_FACTORS=small=0.886666666667\n"
                              "KUGRA_SCALE_FITTED=1\n");
        QTest::newRow("the player's own screen factor, lowered")
            << QStringList{screen(QStringLiteral("large"), 0, 1920, 1080)}
            << QStringList{QStringLiteral("QT_SCREEN_SCALE_FACTORS=large=2")}
            << QStringLiteral(
                   "restart=1\nQT_SCALE_FACTOR=\nQT_SCREEN_SCALE_FACTORS=large=1.88\nKUGRA_SCALE_FITTED=1\n");
        QTest::newRow("two screens of one name: the global factor is lowered")
            << QStringList{screen(QStringLiteral("same"), 0, 1366, 768),
                           screen(QStringLiteral("same"), 1366, 1366, 768)}
            << QStringList{QStringLiteral("QT_SCALE_FACTOR=1.5")}
            << QStringLiteral("restart=1\nQT_SCALE_FACTOR=1.33\nQT_SCREEN_SCALE_FACTORS=\nKUGRA_SCALE_FITTED=1\n");
        QTest::newRow("a screen without a name: the global factor is lowered")
            << QStringList{screen(QString(), 0, 1366, 768)} << QStringList{QStringLiteral("QT_SCALE_FACTOR=1.5")}
            << QStringLiteral("restart=1\nQT_SCALE_FACTOR=1.33\nQT_SCREEN_SCALE_FACTORS=\nKUGRA_SCALE_FITTED=1\n");
        QTest::newRow("a name no factor list can hold: the global factor is lowered")
            << QStringList{screen(QStringLiteral("a=b"), 0, 1366, 768)}
            << QStringList{QStringLiteral("QT_SCALE_FACTOR=2")}
            << QStringLiteral("restart=1\nQT_SCALE_FACTOR=1.33\nQT_SCREEN_SCALE_FACTORS=\nKUGRA_SCALE_FITTED=1\n");
        // The new start finds the marker: however its screens came out, it
        // starts no third, so a platform that ignores the factors cannot make
        // the program start itself again and again.
        QTest::newRow("restarted: no second round, the marker gone")
            << QStringList{small}
            << QStringList{QStringLiteral("QT_SCALE_FACTOR=1.5"), QStringLiteral("KUGRA_SCALE_FITTED=1")}
            << QStringLiteral("restart=0\nQT_SCALE_FACTOR=1.5\nQT_SCREEN_SCALE_FACTORS=\nKUGRA_SCALE_FITTED=\n");
        QTest::newRow("fits: nothing changes")
            << QStringList{screen(QStringLiteral("wide"), 0, 2560, 1440)}
            << QStringList{QStringLiteral("QT_SCALE_FACTOR=1.5")}
            << QStringLiteral("restart=0\nQT_SCALE_FACTOR=1.5\nQT_SCREEN_SCALE_FACTORS=\nKUGRA_SCALE_FITTED=\n");
    }

    void environmentForTheNewStart()
    {
        QFETCH(QStringList, screens);
        QFETCH(QStringList, environment);
        QFETCH(QString, report);

        const QTemporaryDir folder;
        const QString configuration = folder.filePath(QStringLiteral("screens.json"));
        QFile file(configuration);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [%1]})").arg(screens.join(QLatin1Char(','))).toUtf8());
        file.close();

        QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "KUGRA_SCALE_FITTED"})
            childEnvironment.remove(QString::fromLatin1(name));
        childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                                QStringLiteral("offscreen:configfile=") + configuration);
        childEnvironment.insert(QString::fromLatin1(ChildMarker), QStringLiteral("1"));
        for (const QString &assignment : environment)
            childEnvironment.insert(assignment.section(QLatin1Char('='), 0, 0),
                                    assignment.section(QLatin1Char('='), 1));
        QProcess child;
        child.setProcessEnvironment(childEnvironment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), report);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(ChildMarker)) {
        const QGuiApplication application(argc, argv);
        return reportTheFit();
    }
    QCoreApplication application(argc, argv);
    TestScreenFitRestart test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screenfitrestart.moc"
