// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"
#include "longrunfixture.h"

#include "game/money.h"
#include "platform/rtl/convert.h"

#include <QTimer>

#include <limits>

namespace {

const QString CreditRefused = QStringLiteral("Sie haben über 10.000 € Schulden. Ihnen wird der Kredit verwährt!");
const QString PastInterest = QStringLiteral("Sie benutzten Ihren Dispositionskredit. Zinskosten: %1 €");
const QString ResultsHeader = QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r");

// The script for that many plays, each drawing these numbers.
std::vector<quint32> playsDrawing(std::initializer_list<quint32> numbers, int plays)
{
    std::vector<quint32> script;
    for (int p = 0; p < plays; ++p) {
        for (const quint32 n : numbers)
            script.push_back(n - 1);
    }
    return script;
}

quint64 fieldsCounted(const GameStatistics &statistics)
{
    quint64 sum = 0;
    for (int h = 0; h <= 6; ++h)
        sum += statistics[GameStatistics::fieldsWithHits(h)];
    return sum;
}

// A user's click on "mal starten": errors go to the error box, as with a real click.
void clickStart()
{
    Application->dispatch(Form1->Button6->OnClick, Form1->Button6);
}

// Runs action inside the run's pump number `pump` (1 is the pump of the first play).
void duringPump(int pump, const std::function<void()> &action)
{
    auto *countdown = new int(pump);
    auto *timer = new QTimer(Form1);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (--*countdown > 0)
            return;
        delete countdown;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(0);
}

} // namespace

class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void panelButtonTogglesThePanel()
    {
        FormFixture fixture;
        QVERIFY(Form1->Panel1->isHidden());
        Form1->Button8->click();
        QVERIFY(Form1->Panel1->isVisible());
        Form1->Button8->click();
        QVERIFY(Form1->Panel1->isHidden());
    }

    void runOfNPlaysCountsEveryPlay_data()
    {
        QTest::addColumn<quint32>("plays");
        QTest::newRow("played in blocks") << 5000u;
        // Long enough for stretches drawn whole.
        QTest::newRow("drawn whole") << 300000u;
    }
    void runOfNPlaysCountsEveryPlay()
    {
        QFETCH(quint32, plays);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Button8->click();
        Form1->Label2->setCaption(QStringLiteral("old"));
        Form1->Edit3->setText(QString::number(plays));
        Form1->Balance = 1000000;

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], plays);
        QCOMPARE(fieldsCounted(Form1->Statistics), 6u * plays);
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:"));
        QCOMPARE(Form1->Label3->Caption(), ResultsHeader);
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(Form1->Gauge1->Progress(), 100);
        QVERIFY(Form1->Button6->isEnabled());
        for (int g = 1; g <= FieldCount; ++g)
            QVERIFY(FormFixture::gameField(g)->isEnabled());
        QCOMPARE(Form1->Edit1->text(), intToStr(Form1->Balance) + QStringLiteral(" €"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(Form1->Balance, countersOf(Form1->Statistics)));
        QVERIFY(fixture.dialogs.empty());
    }

    // A run started inside the first pump of another (the only pump every run has, however
    // fast) plays all its plays, and the outer run then all of its own.
    void nestedRunAddsItsPlays()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Balance = 1000000000;
        Form1->Edit3->setText(QStringLiteral("3000000"));
        duringPump(1, [] {
            Form1->Button7->click();
            Form1->Edit3->setText(QStringLiteral("500000"));
            Form1->Button6->click();
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 3500000u);
        QCOMPARE(fieldsCounted(Form1->Statistics), 6u * 3500000u);
    }

    // An error in a long run ends it where it happens: a count changed in the first pump
    // is read in play 2, after its interest and before its fee, so play 1 alone counts; the
    // start stays disabled and nothing is saved.
    void countUnreadableDuringALongRun_data()
    {
        QTest::addColumn<QString>("newCount");
        QTest::addColumn<QString>("message");
        QTest::newRow("word") << "abc"
                              << "'abc' ist kein gültiger Integerwert.";
        QTest::newRow("zero") << "0"
                              << "Gleitkommadivision durch Null.";
    }
    void countUnreadableDuringALongRun()
    {
        QFETCH(QString, newCount);
        QFETCH(QString, message);
        constexpr quint32 Plays = 2000000000; // never reached: the error ends the run
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Balance = 1000000000;
        Form1->Edit3->setText(QString::number(Plays));
        duringPump(1, [=] { Form1->Edit3->setText(newCount); });

        clickStart();

        QCOMPARE(fixture.texts(DialogKind::Error), QStringList{message});
        QVERIFY(!Form1->Button6->isEnabled());
        QCOMPARE(Form1->Statistics[1], 1u);
        QCOMPARE(fieldsCounted(Form1->Statistics), 6u);
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
    }

    // From 1000 without a prize, play 150 finds the balance below the limit.
    void runEndsAtTheCreditLimit_data()
    {
        QTest::addColumn<qint32>("start");
        QTest::addColumn<quint32>("plays");
        QTest::addColumn<qint32>("end");
        QTest::newRow("from 1000") << 1000 << 149u << -10648;
        QTest::newRow("from exactly -10000") << -10000 << 1u << -11010;
    }
    void runEndsAtTheCreditLimit()
    {
        QFETCH(qint32, start);
        QFETCH(quint32, plays);
        QFETCH(qint32, end);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Balance = start;
        randomizer().setScriptForTesting(noHitPlays(200));

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], plays);
        QCOMPARE(Form1->Balance, end);
        QCOMPARE(Form1->Label5->Caption(), CreditRefused);
        QVERIFY(Form1->CreditBlocked);
        QCOMPARE(Form1->Edit1->text(), intToStr(end) + QStringLiteral(" €"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(end, countersOf(Form1->Statistics)));
    }

    void nothingToPlayStillRunsTheClosingSteps_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("notice");
        QTest::newRow("count 0") << "0" << 500 << true << false << QString();
        QTest::newRow("count -5, in debt") << "-5" << -110 << true << false << PastInterest.arg(-11);
        QTest::newRow("blocked, below the limit") << "1000" << -20000 << true << true << CreditRefused;
        QTest::newRow("incomplete tips, in debt") << "1000" << -1000 << false << false << PastInterest.arg(-100);
    }
    void nothingToPlayStillRunsTheClosingSteps()
    {
        QFETCH(QString, count);
        QFETCH(qint32, balance);
        QFETCH(bool, ticked);
        QFETCH(bool, blocked);
        QFETCH(QString, notice);
        FormFixture fixture;
        if (ticked)
            fixture.tickSixEverywhere();
        Form1->Balance = balance;
        Form1->CreditBlocked = blocked;
        Form1->Edit3->setText(count);
        Form1->Edit1->setText(QStringLiteral("stale"));

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 0u);
        QCOMPARE(Form1->Balance, balance);
        QCOMPARE(Form1->Edit1->text(), intToStr(balance) + QStringLiteral(" €"));
        QCOMPARE(Form1->Label5->Caption(), notice);
        QVERIFY(Form1->Button6->isEnabled());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(balance, countersOf(Form1->Statistics)));
    }

    void unreadableCountEndsTheRunWithoutClosingSteps_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("word") << "viele"
                              << "'viele' ist kein gültiger Integerwert.";
        QTest::newRow("empty") << ""
                               << "'' ist kein gültiger Integerwert.";
        QTest::newRow("ten nines") << "9999999999"
                                   << "'9999999999' ist kein gültiger Integerwert.";
    }
    void unreadableCountEndsTheRunWithoutClosingSteps()
    {
        QFETCH(QString, count);
        QFETCH(QString, message);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Button8->click();
        Form1->Edit3->setText(count);

        clickStart();

        QCOMPARE(fixture.texts(DialogKind::Error), QStringList{message});
        QVERIFY(!Form1->Button6->isEnabled());
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
        QCOMPARE(Form1->Statistics[1], 0u);

        Form1->Button7->click();
        QVERIFY(Form1->Button6->isEnabled());
    }

    void longRunPrizesAreATenth_data()
    {
        QTest::addColumn<quint32>("drawnFour");
        QTest::addColumn<quint32>("drawnFive");
        QTest::addColumn<quint32>("drawnSix");
        QTest::addColumn<qint32>("prizePerField");
        QTest::addColumn<int>("hits");
        QTest::newRow("three hits") << 40u << 41u << 42u << 100 << 3;
        QTest::newRow("six hits") << 4u << 5u << 6u << 100000 << 6;
    }
    void longRunPrizesAreATenth()
    {
        QFETCH(quint32, drawnFour);
        QFETCH(quint32, drawnFive);
        QFETCH(quint32, drawnSix);
        QFETCH(qint32, prizePerField);
        QFETCH(int, hits);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("1"));
        randomizer().setScriptForTesting(playsDrawing({1, 2, 3, drawnFour, drawnFive, drawnSix}, 1));

        Form1->Button6->click();

        QCOMPARE(Form1->Balance, 1000 - DrawFee + 6 * prizePerField);
        QCOMPARE(Form1->Statistics[GameStatistics::fieldsWithHits(hits)], 6u);
    }

    void balanceAndCountersSaturate()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("3"));
        Form1->Balance = std::numeric_limits<qint32>::max() - 5;
        Form1->Statistics[1] = std::numeric_limits<quint64>::max() - 1;
        // Past where 32-bit counters stopped.
        Form1->Statistics[GameStatistics::fieldsWithHits(6)] = 4294967290;
        randomizer().setScriptForTesting(playsDrawing({1, 2, 3, 4, 5, 6}, 3));

        Form1->Button6->click();

        QCOMPARE(Form1->Balance, std::numeric_limits<qint32>::max());
        QCOMPARE(Form1->Statistics[1], std::numeric_limits<quint64>::max());
        QCOMPARE(Form1->Statistics[GameStatistics::fieldsWithHits(6)], quint64(4294967308));
    }

    // The interrupted play has its interest charged, but not its fee, and is not counted.
    void cancelInTheFirstPump()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Button8->click();
        Form1->Balance = -1000;
        duringPump(1, [] {
            QVERIFY(!Form1->Button6->isEnabled());
            QTest::keyClick(Form1, Qt::Key_Escape);
            QVERIFY(Form1->Button6->isEnabled());
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Balance, -1100);
        QCOMPARE(Form1->Statistics[1], 0u);
        QCOMPARE(Form1->Label5->Caption(), PastInterest.arg(-110));
        QCOMPARE(Form1->Gauge1->Progress(), 0);
    }

    void cancelWithoutARun()
    {
        FormFixture fixture;
        Form1->Button7->click();
        QVERIFY(Form1->CancelRequested);
        QVERIFY(Form1->Button6->isEnabled());
        Form1->Edit3->setText(QStringLiteral("0"));
        Form1->Button6->click();
        QVERIFY(!Form1->CancelRequested);
    }

    // The count only scales the bar; the number of plays stays what it was at the start.
    void countChangedDuringTheRun_data()
    {
        QTest::addColumn<QString>("newCount");
        QTest::addColumn<int>("progress");
        QTest::newRow("larger") << "4000" << 25;
        QTest::newRow("smaller") << "300" << 100;
        QTest::newRow("negative") << "-5" << 0;
    }
    void countChangedDuringTheRun()
    {
        QFETCH(QString, newCount);
        QFETCH(int, progress);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Balance = 1000000;
        Form1->Edit3->setText(QStringLiteral("1000"));
        duringPump(1, [=] { Form1->Edit3->setText(newCount); });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 1000u);
        QCOMPARE(Form1->Gauge1->Progress(), progress);
    }

    // The text is read again in the play after the pump that changed it.
    void countBecomingUnreadableDuringTheRun_data()
    {
        QTest::addColumn<QString>("newCount");
        QTest::addColumn<QString>("message");
        QTest::newRow("word") << "halt"
                              << "'halt' ist kein gültiger Integerwert.";
        QTest::newRow("zero") << "0"
                              << "Gleitkommadivision durch Null.";
    }
    void countBecomingUnreadableDuringTheRun()
    {
        QFETCH(QString, newCount);
        QFETCH(QString, message);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Balance = -500;
        Form1->Edit3->setText(QStringLiteral("1000"));
        randomizer().setScriptForTesting(noHitPlays(2));
        duringPump(1, [=] { Form1->Edit3->setText(newCount); });

        clickStart();

        QCOMPARE(fixture.texts(DialogKind::Error), QStringList{message});
        // Play 1 was made; play 2 had its interest before reading the count.
        QCOMPARE(Form1->Statistics[1], 1u);
        QCOMPARE(Form1->Balance, saturatingAdd(-560, overdraftInterest(-560)));
        QVERIFY(!Form1->Button6->isEnabled());
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("1000 €"));
    }

    // The bar keeps what the last scale step set: here the nested run's last play, as
    // the outer run's last play had its scale step before the pump.
    void nestedRunEndingAtTheLimitKeepsItsBar()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("1"));
        randomizer().setScriptForTesting(noHitPlays(200));
        duringPump(1, [] {
            Form1->Button7->click();
            Form1->Edit3->setText(QStringLiteral("1000"));
            Form1->Button6->click();
            QCOMPARE(Form1->Statistics[1], 149u);
            QCOMPARE(Form1->Gauge1->Progress(), 15);
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 150u);
        QCOMPARE(Form1->Balance, -10658);
        QCOMPARE(Form1->Gauge1->Progress(), 15);
        QVERIFY(Form1->CreditBlocked);
    }

    void restartDuringTheRunLeavesOnlyFees()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("100"));
        duringPump(1, [] { Form1->Button2->click(); });

        Form1->Button6->click();

        // The first play still had its tips; the 99 after it had none.
        QCOMPARE(Form1->Statistics[1], 100u);
        QVERIFY(Form1->Statistics[GameStatistics::fieldsWithHits(0)] >= 99u * 6u);
        QCOMPARE(Form1->Tips.tickedCount(), 0);
    }

    void singleDrawAndBonusDuringTheRun()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("10"));
        // Play 1: the single draw inside the pump takes the first six values, the run the next six.
        randomizer().setScriptForTesting(noHitPlays(11));
        duringPump(1, [] {
            Form1->Button1->click();
            QVERIFY(!FormFixture::gameField(1)->isEnabled());
            QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("Konto und Statistik erfolgreich gespeichert."));
            Form1->Edit2->setText(QStringLiteral("BonusQ"));
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 11u);
        QCOMPARE(Form1->Balance, 1000 - 11 * DrawFee + BonusAmount);
        // The run writes no numbers of its own, so the single draw's stay on show.
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:\r  40\r  41\r  42\r  43\r  44\r  45"));
    }

    void statisticsWindowDuringTheRun()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("2000"));
        Form1->Balance = 1000000;
        duringPump(1, [] {
            Form1->Button3->click();
            QVERIFY(Form2->isVisible());
            QVERIFY(!Form1->isEnabled());
        });
        duringPump(3, [] {
            QVERIFY(!Form1->isEnabled());
            Form2->close();
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], 2000u);
        QVERIFY(Form1->isEnabled());
    }

    void quitDuringTheRunStopsItAndEnds()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QStringLiteral("100000"));
        Form1->Balance = 1000000;
        GameStatistics savedByTheClose;
        duringPump(1, [&] {
            Form1->Button4->click();
            QVERIFY(Application->terminated());
            QVERIFY(QFile::exists(QStringLiteral("Save.dat")));
            savedByTheClose = Form1->Statistics;
        });

        Form1->Button6->click();

        QVERIFY(Form1->Statistics[1] < 100000u);
        QCOMPARE(Form1->Statistics, savedByTheClose);
        QVERIFY(Form1->isVisible());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(Form1->Balance, countersOf(Form1->Statistics)));
    }

    void closeBoxDuringTheRunLetsItFinish_data()
    {
        QTest::addColumn<quint32>("plays");
        QTest::newRow("played in blocks") << 3000u;
        QTest::newRow("drawn whole") << 3000000u;
    }
    void closeBoxDuringTheRunLetsItFinish()
    {
        QFETCH(quint32, plays);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Edit3->setText(QString::number(plays));
        Form1->Balance = 1000000;
        duringPump(1, [] {
            Form1->close();
            QVERIFY(Application->terminated());
            QVERIFY(Form1->isVisible());
            QCOMPARE(readBytes(QStringLiteral("Save.dat")).left(7), QByteArray("1000000"));
        });

        Form1->Button6->click();

        QCOMPARE(Form1->Statistics[1], plays);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(Form1->Balance, countersOf(Form1->Statistics)));
    }
};

QTEST_MAIN(TestLongRun)
#include "test_longrun.moc"
