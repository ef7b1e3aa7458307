// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"
#include "interestcases.h"
#include "playcases.h"

#include "platform/rtl/convert.h"

#include <limits>

namespace {

const QString DrawnHeader = QStringLiteral("Gezogene Zahlen:");
const QString ResultsHeader = QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r");
const QString NotAllTicked = QStringLiteral("Sie haben noch nicht überall 6 Felder markiert.");
const QString CreditRefused = QStringLiteral("Sie haben über 10.000 € Schulden. Ihnen wird der Kredit verwährt!");
const QString SavedMessage = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");

// Generator values for the numbers 44..49, which tips of 1..6 never hit.
const std::vector<quint32> NoHits{43, 44, 45, 46, 47, 48};
// ... and for 1..6 in order, six hits for tips of 1..6.
const std::vector<quint32> SixHits{0, 1, 2, 3, 4, 5};

QString interestCaption(qint32 amount)
{
    return QStringLiteral("Sie benutzen Ihren Dispositionskredit. Zinskosten: ") + intToStr(amount)
        + QStringLiteral(" €");
}

bool allFieldsEnabled(bool enabled)
{
    for (int g = 1; g <= FieldCount; ++g) {
        if (FormFixture::gameField(g)->isEnabled() != enabled)
            return false;
    }
    return true;
}

} // namespace

class TestSingleDraw : public QObject {
    Q_OBJECT
private slots:
    // Interest is charged before the fee, and the notice names a tenth of the
    // balance after the interest, rounded half to even.
    void interest_data() { InterestCases::addRows(); }
    void interest()
    {
        QFETCH(qint32, balance);
        QFETCH(bool, noticeShown);
        QFETCH(qint32, noticeAmount);
        QFETCH(qint32, afterFee);
        const QByteArray saved = saveFileBytes(balance);
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        randomizer().setScriptForTesting(NoHits);

        Form1->Button1->click();

        QCOMPARE(Form1->Label5->Caption(), noticeShown ? interestCaption(noticeAmount) : QString());
        QCOMPARE(Form1->Balance, afterFee);
        QCOMPARE(Form1->Edit1->text(), intToStr(afterFee) + QStringLiteral(" €"));
        QCOMPARE(countersOf(Form1->Statistics), (Counters{1, 6, 0, 0, 0, 0, 0, 0}));
        QVERIFY(!Form1->CreditBlocked);
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(afterFee, {1, 6, 0, 0, 0, 0, 0, 0}));
    }

    // The rules a single draw shares with a long-run play, from the table of both.
    void sharedPlayRules_data() { PlayCases::addRows(); }
    void sharedPlayRules()
    {
        QFETCH(qint32, balance);
        QFETCH(PlayCases::FieldHits, hits);
        QFETCH(bool, played);
        QFETCH(qint32, singleDraw);
        FormFixture fixture;
        // Set here: the save file's lines are read to ten characters, the lowest balance has eleven.
        Form1->Balance = balance;
        for (int g = 1; g <= FieldCount; ++g)
            FormFixture::tick(g, PlayCases::fieldTips(g, hits[g - 1]));
        randomizer().setScriptForTesting(PlayCases::DrawOneToSix);

        Form1->Button1->click();

        QCOMPARE(Form1->Balance, singleDraw);
        QCOMPARE(Form1->CreditBlocked, !played);
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], played ? 1u : 0u);
        QString results = ResultsHeader;
        for (int g = 1; played && g <= FieldCount; ++g)
            results += QStringLiteral("    Spiel %1: %2 richtige(r)\r").arg(g).arg(hits[g - 1]);
        QCOMPARE(Form1->Label3->Caption(), results);
    }

    // A draw that is refused resets the labels, changes no game state, draws
    // nothing and still saves. The credit text never goes into a message box.
    void refusedDraw_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("messageBox");
        QTest::addColumn<QString>("label5");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("nothing ticked") << 1000 << 0 << false << NotAllTicked << QStringList() << false;
        QTest::newRow("35 ticks") << 1000 << 35 << false << NotAllTicked << QStringList() << false;
        QTest::newRow("35 ticks, message box") << 1000 << 35 << true << QString() << QStringList{NotAllTicked} << false;
        QTest::newRow("below the limit") << -10001 << 36 << false << CreditRefused << QStringList() << true;
        QTest::newRow("below the limit, message box") << -10001 << 36 << true << CreditRefused << QStringList() << true;
        QTest::newRow("below the limit, 35 ticks") << -10001 << 35 << false << NotAllTicked << QStringList() << true;
        QTest::newRow("below the limit, 35 ticks, message box")
            << -10001 << 35 << true << CreditRefused << QStringList{NotAllTicked} << true;
    }
    void refusedDraw()
    {
        QFETCH(qint32, balance);
        QFETCH(int, ticks);
        QFETCH(bool, messageBox);
        QFETCH(QString, label5);
        QFETCH(QStringList, notices);
        QFETCH(bool, blocked);
        const Counters counters{3, 4, 4, 4, 3, 2, 1, 0};
        const QByteArray saved = saveFileBytes(balance, counters);
        FormFixture fixture(&saved);
        if (ticks > 0)
            fixture.tickSixEverywhere();
        if (ticks == 35)
            FormFixture::numberBox(6, 6)->setChecked(false);
        QCOMPARE(Form1->Tips.tickedCount(), ticks);
        Form1->CheckBox1->setChecked(messageBox);
        Form1->Label2->setCaption(QStringLiteral("old 2"));
        Form1->Label3->setCaption(QStringLiteral("old 3"));
        Form1->Label5->setCaption(QStringLiteral("old 5"));
        const QString display = Form1->Edit1->text();
        QVERIFY(QFile::remove(QStringLiteral("Save.dat")));
        randomizer().setScriptForTesting(SixHits);

        Form1->Button1->click();

        QCOMPARE(Form1->Label2->Caption(), DrawnHeader);
        QCOMPARE(Form1->Label3->Caption(), ResultsHeader);
        QCOMPARE(Form1->Label5->Caption(), label5);
        QCOMPARE(fixture.texts(DialogKind::Message), notices);
        QCOMPARE(Form1->CreditBlocked, blocked);
        QCOMPARE(Form1->Balance, balance);
        QCOMPARE(countersOf(Form1->Statistics), counters);
        QCOMPARE(Form1->Edit1->text(), display);
        QCOMPARE(Form1->Tips.tickedCount(), ticks);
        QVERIFY(allFieldsEnabled(true));
        QVERIFY2(randomizer().isScripted(), "numbers were drawn");
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saved);
        QCOMPARE(Form1->StatusBar1->simpleText(), SavedMessage);
    }

    // The block stays for the rest of the run, also once the balance is back.
    void creditBlockOutlivesRaisedBalance()
    {
        const QByteArray saved = saveFileBytes(-10000);
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        randomizer().setScriptForTesting(NoHits);

        Form1->Button1->click();
        QCOMPARE(Form1->Balance, -11010);
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 1u);
        QVERIFY(!Form1->CreditBlocked);

        randomizer().setScriptForTesting(SixHits);
        Form1->Button1->click();
        QCOMPARE(Form1->Label5->Caption(), CreditRefused);
        QVERIFY(Form1->CreditBlocked);
        QCOMPARE(Form1->Balance, -11010);
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 1u);
        QCOMPARE(Form1->Label2->Caption(), DrawnHeader);

        Form1->Balance = 1000;
        Form1->CheckBox1->setChecked(true);
        QVERIFY(QFile::remove(QStringLiteral("Save.dat")));
        Form1->Button1->click();
        QCOMPARE(Form1->Label5->Caption(), QString());
        QVERIFY(fixture.dialogs.empty());
        QVERIFY(Form1->CreditBlocked);
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(countersOf(Form1->Statistics), (Counters{1, 6, 0, 0, 0, 0, 0, 0}));
        QVERIFY(randomizer().isScripted());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(1000, {1, 6, 0, 0, 0, 0, 0, 0}));
    }

    // One draw with every kind of outcome: the drawn list, the result lines,
    // the prizes, the counters, the locked fields and the save. A second click
    // on the locked fields plays the same tips again.
    void playedDraw()
    {
        const QByteArray saved = saveFileBytes(500, {7, 10, 10, 10, 6, 3, 2, 1});
        FormFixture fixture(&saved);
        FormFixture::tick(1, {1, 2, 3, 4, 5, 6});       // 6 hits
        FormFixture::tick(2, {1, 2, 3, 10, 11, 12});    // 3
        FormFixture::tick(3, {1, 2, 3, 4, 20, 21});     // 4
        FormFixture::tick(4, {1, 2, 3, 4, 5, 30});      // 5
        FormFixture::tick(5, {1, 2, 40, 41, 42, 43});   // 2
        FormFixture::tick(6, {44, 45, 46, 47, 48, 49}); // 0
        const TipSets tips = Form1->Tips;
        // 6, 1, then 6 again, which is drawn anew, then 4, 2, 5, 3.
        randomizer().setScriptForTesting({5, 0, 5, 3, 1, 4, 2});
        Form1->GameBox = FormFixture::gameField(2);

        Form1->Button1->click();

        QVERIFY2(!randomizer().isScripted(), "the repeated 6 did not take a value of its own");
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:\r  6\r  1\r  4\r  2\r  5\r  3"));
        QCOMPARE(Form1->Label3->Caption(),
                 QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r"
                                "    Spiel 1: 6 richtige(r)\r"
                                "    Spiel 2: 3 richtige(r)\r"
                                "    Spiel 3: 4 richtige(r)\r"
                                "    Spiel 4: 5 richtige(r)\r"
                                "    Spiel 5: 2 richtige(r)\r"
                                "    Spiel 6: 0 richtige(r)\r"));
        QCOMPARE(Form1->Label5->Caption(), QString());
        const qint32 afterFirst = 500 - 10 + 1000000 + 1000 + 10000 + 100000;
        QCOMPARE(Form1->Balance, afterFirst);
        QCOMPARE(Form1->Edit1->text(), intToStr(afterFirst) + QStringLiteral(" €"));
        QCOMPARE(countersOf(Form1->Statistics), (Counters{8, 11, 10, 11, 7, 4, 3, 2}));
        QVERIFY(allFieldsEnabled(false));
        QCOMPARE(Form1->GameBox, FormFixture::gameField(6));
        for (int g = 1; g <= FieldCount; ++g)
            QVERIFY(Form1->Tips[g] == tips[g]);
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(afterFirst, {8, 11, 10, 11, 7, 4, 3, 2}));
        QCOMPARE(Form1->StatusBar1->simpleText(), SavedMessage);

        // Locked: the player's click does not reach the box.
        QTest::mouseClick(FormFixture::numberBox(1, 7), Qt::LeftButton);
        QVERIFY(!FormFixture::numberBox(1, 7)->Checked());
        QVERIFY(Form1->Tips[1] == tips[1]);

        randomizer().setScriptForTesting(NoHits);
        Form1->Button1->click();
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:\r  44\r  45\r  46\r  47\r  48\r  49"));
        QCOMPARE(Form1->Label3->Caption(),
                 QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r"
                                "    Spiel 1: 0 richtige(r)\r"
                                "    Spiel 2: 0 richtige(r)\r"
                                "    Spiel 3: 0 richtige(r)\r"
                                "    Spiel 4: 0 richtige(r)\r"
                                "    Spiel 5: 0 richtige(r)\r"
                                "    Spiel 6: 6 richtige(r)\r"));
        const qint32 afterSecond = afterFirst - 10 + 1000000;
        QCOMPARE(Form1->Balance, afterSecond);
        QCOMPARE(countersOf(Form1->Statistics), (Counters{9, 16, 10, 11, 7, 4, 3, 3}));
        QVERIFY(allFieldsEnabled(false));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(afterSecond, {9, 16, 10, 11, 7, 4, 3, 3}));
    }

    // The result box shows Label3's caption while the balance display still
    // shows the old balance and nothing is saved yet; the interest caption is
    // written straight into Label5 all the same.
    void resultBoxComesBeforeDisplayAndSave()
    {
        const QByteArray saved = saveFileBytes(-1000);
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        Form1->CheckBox1->setChecked(true);
        QVERIFY(QFile::remove(QStringLiteral("Save.dat")));
        randomizer().setScriptForTesting(SixHits);
        QString displayWhileOpen;
        qint32 balanceWhileOpen = 0;
        bool savedWhileOpen = true;
        fixture.onDialog = [&](const DialogRequest &) {
            displayWhileOpen = Form1->Edit1->text();
            balanceWhileOpen = Form1->Balance;
            savedWhileOpen = QFile::exists(QStringLiteral("Save.dat"));
        };

        Form1->Button1->click();

        const qint32 expected = -1000 - 100 - 10 + 6 * 1000000;
        QCOMPARE(fixture.dialogs.size(), std::size_t(1));
        QCOMPARE(fixture.dialogs.front().kind, DialogKind::Message);
        QCOMPARE(fixture.dialogs.front().caption, QStringLiteral("Kugra: 6 aus 49"));
        QCOMPARE(fixture.dialogs.front().text, Form1->Label3->Caption());
        QVERIFY(Form1->Label3->Caption().startsWith(ResultsHeader + QStringLiteral("    Spiel 1: 6 richtige(r)\r")));
        QCOMPARE(displayWhileOpen, QStringLiteral("-1000 €"));
        QCOMPARE(balanceWhileOpen, expected);
        QVERIFY(!savedWhileOpen);
        QCOMPARE(Form1->Label5->Caption(), interestCaption(-110));
        QCOMPARE(Form1->Edit1->text(), intToStr(expected) + QStringLiteral(" €"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(expected, {1, 0, 0, 0, 0, 0, 0, 6}));
    }

    // Balance and counters stop at their maximum instead of wrapping.
    void saturation_data()
    {
        QTest::addColumn<qint32>("balance");
        QTest::addColumn<Counters>("counters");
        QTest::addColumn<qint32>("expectedBalance");
        QTest::addColumn<Counters>("expectedCounters");
        constexpr qint32 top = std::numeric_limits<qint32>::max();
        constexpr quint64 full = std::numeric_limits<quint64>::max();
        constexpr quint64 full32 = std::numeric_limits<quint32>::max();
        QTest::newRow("balance at the top") << top << ZeroCounters << top << Counters{1, 0, 0, 0, 0, 0, 0, 6};
        QTest::newRow("balance near the top")
            << top - 5000000 << ZeroCounters << top << Counters{1, 0, 0, 0, 0, 0, 0, 6};
        QTest::newRow("counters at the top") << 1000 << Counters{full, 0, 0, 0, 0, 0, 0, full} << 1000 - 10 + 6000000
                                             << Counters{full, 0, 0, 0, 0, 0, 0, full};
        QTest::newRow("counter three below the top") << 1000 << Counters{5, 0, 0, 0, 0, 0, 0, full - 3}
                                                     << 1000 - 10 + 6000000 << Counters{6, 0, 0, 0, 0, 0, 0, full};
        // Where 32-bit counters stopped, these go on, and the file takes them.
        QTest::newRow("counters past 32 bits")
            << 1000 << Counters{full32, 0, 0, 0, 0, 0, 0, full32} << 1000 - 10 + 6000000
            << Counters{full32 + 1, 0, 0, 0, 0, 0, 0, full32 + 6};
    }
    void saturation()
    {
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(qint32, expectedBalance);
        QFETCH(Counters, expectedCounters);
        const QByteArray saved = saveFileBytes(balance, counters);
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        randomizer().setScriptForTesting(SixHits);

        Form1->Button1->click();

        QCOMPARE(Form1->Balance, expectedBalance);
        QCOMPARE(countersOf(Form1->Statistics), expectedCounters);
        QCOMPARE(Form1->Edit1->text(), intToStr(expectedBalance) + QStringLiteral(" €"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(expectedBalance, expectedCounters));
    }
};

QTEST_MAIN(TestSingleDraw)
#include "test_singledraw.moc"
