// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"

#include "platform/rtl/convert.h"

namespace {

const QString TooManyNumbers = QStringLiteral("Sie können maximal 6 Zahlen pro Spiel auswählen.");

// Empty when every field's set holds exactly the numbers of its ticked boxes
// (no member outside 1..49 either) and no more than six of them.
QString tipsMismatch()
{
    for (int g = 1; g <= FieldCount; ++g) {
        const QList<int> ticked = FormFixture::tickedNumbers(g);
        const QList<int> tips = FormFixture::members(Form1->Tips[g]);
        if (tips != ticked || ticked.size() > NumbersPerField) {
            QStringList a, b;
            for (int n : ticked)
                a << intToStr(n);
            for (int n : tips)
                b << intToStr(n);
            return QStringLiteral("field %1: ticked {%2}, tips {%3}").arg(g).arg(a.join(u',')).arg(b.join(u','));
        }
    }
    return QString();
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // The seventh tick in a field is refused; the notice goes to Label5, or to
    // a message box that opens while the refused box still shows its tick.
    void seventhTickRefused_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("notice in Label5") << false;
        QTest::newRow("notice in a message box") << true;
    }
    void seventhTickRefused()
    {
        QFETCH(bool, messageBox);
        FormFixture fixture;
        Form1->CheckBox1->setChecked(messageBox);

        for (int n : {3, 17, 25, 31, 44, 49})
            QTest::mouseClick(FormFixture::numberBox(1, n), Qt::LeftButton);
        QCOMPARE(FormFixture::members(Form1->Tips[1]), (QList<int>{3, 17, 25, 31, 44, 49}));
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->Label5->Caption(), QString());

        TCheckBox *refused = FormFixture::numberBox(1, 8);
        bool tickedWhileOpen = false;
        QList<int> tipsWhileOpen;
        fixture.onDialog = [&](const DialogRequest &) {
            tickedWhileOpen = refused->Checked();
            tipsWhileOpen = FormFixture::members(Form1->Tips[1]);
        };
        QTest::mouseClick(refused, Qt::LeftButton);
        fixture.onDialog = nullptr;

        QVERIFY(!refused->Checked());
        QCOMPARE(FormFixture::members(Form1->Tips[1]), (QList<int>{3, 17, 25, 31, 44, 49}));
        if (messageBox) {
            QCOMPARE(fixture.texts(DialogKind::Message), QStringList{TooManyNumbers});
            QCOMPARE(fixture.dialogs.front().caption, QStringLiteral("Kugra: 6 aus 49"));
            QVERIFY(tickedWhileOpen);
            QCOMPARE(tipsWhileOpen, (QList<int>{3, 17, 25, 31, 44, 49}));
            QCOMPARE(Form1->Label5->Caption(), QString());
        } else {
            QVERIFY(fixture.dialogs.empty());
            QCOMPARE(Form1->Label5->Caption(), TooManyNumbers);
        }

        // Unticking frees the place at once, and the refused number now fits.
        fixture.dialogs.clear();
        QTest::mouseClick(FormFixture::numberBox(1, 25), Qt::LeftButton);
        QTest::mouseClick(refused, Qt::LeftButton);
        QVERIFY(refused->Checked());
        QCOMPARE(FormFixture::members(Form1->Tips[1]), (QList<int>{3, 8, 17, 31, 44, 49}));
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(tipsMismatch(), QString());
    }

    // A full field limits only itself.
    void fullFieldDoesNotLimitOthers()
    {
        FormFixture fixture;
        Form1->CheckBox1->setChecked(true);
        FormFixture::tick(1, {1, 2, 3, 4, 5, 6});
        FormFixture::tick(2, {1, 2, 3, 4, 5, 6});
        FormFixture::tick(6, {7, 8, 9, 10, 11, 12});
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(FormFixture::members(Form1->Tips[2]), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(FormFixture::members(Form1->Tips[6]), (QList<int>{7, 8, 9, 10, 11, 12}));

        FormFixture::tick(2, {7});
        QCOMPARE(fixture.texts(DialogKind::Message), QStringList{TooManyNumbers});
        QCOMPARE(tipsMismatch(), QString());
    }

    // Ticks and unticks in any order, by mouse, space bar and code, refusals
    // among them: the sets always mirror the ticks.
    void tipsFollowTicks()
    {
        FormFixture fixture;
        quint32 state = 12345;
        auto next = [&state](quint32 bound) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % bound;
        };
        int refusals = 0;
        for (int step = 0; step < 600; ++step) {
            const int field = int(next(FieldCount)) + 1;
            // Few numbers per field, so that fields fill up and refusals happen.
            const int number = int(next(10)) * 5 % HighestNumber + 1;
            TCheckBox *box = FormFixture::numberBox(field, number);
            const bool wasFull = Form1->Tips[field].countInPlay() == NumbersPerField;
            const bool wasChecked = box->Checked();
            Form1->Label5->setCaption(QString());
            switch (step % 3) {
            case 0: QTest::mouseClick(box, Qt::LeftButton); break;
            case 1: QTest::keyClick(box, Qt::Key_Space); break;
            default: box->setChecked(!box->Checked()); break;
            }
            const bool refused = !wasChecked && wasFull;
            refusals += refused;
            QCOMPARE(box->Checked(), !wasChecked && !refused);
            QCOMPARE(Form1->Label5->Caption(), refused ? TooManyNumbers : QString());
            const QString mismatch = tipsMismatch();
            QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(mismatch)));
        }
        QVERIFY2(refusals > 0, "the sequence never filled a field");
    }

    // Only number boxes of fields 1..6 reach the sets; anything else that is
    // handed to the handler changes no set and shows nothing.
    void foreignSenderChangesNoSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCheckBox");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("checked");
        QTest::newRow("Form1->Button1") << QString() << false << 0 << false;
        QTest::newRow("button named like a box") << QStringLiteral("C_2_1_3") << false << 15 << false;
        QTest::newRow("check box XYZ, ticked") << QStringLiteral("XYZ") << true << 7 << true;
        QTest::newRow("check box XYZ, unticked") << QStringLiteral("XYZ") << true << 1 << false;
        QTest::newRow("check box without a name") << QString() << true << 1 << false;
        QTest::newRow("name too short") << QStringLiteral("C_") << true << 1 << false;
        QTest::newRow("field 0") << QStringLiteral("C_0_1_1") << true << 2 << false;
        QTest::newRow("field 7") << QStringLiteral("C_7_1_1") << true << 8 << true;
        QTest::newRow("number beyond the set") << QStringLiteral("C_2_9_9") << true << 300 << true;
        QTest::newRow("negative number") << QStringLiteral("C_2_9_9") << true << -1 << true;
    }
    void foreignSenderChangesNoSet()
    {
        QFETCH(QString, name);
        QFETCH(bool, isCheckBox);
        QFETCH(int, tag);
        QFETCH(bool, checked);
        FormFixture fixture;
        Form1->CheckBox1->setChecked(true);
        FormFixture::tick(1, {1, 2, 3, 4, 5, 6});
        FormFixture::tick(2, {1, 2});
        std::array<NumberSet, FieldCount + 1> before;
        for (int g = 1; g <= FieldCount; ++g)
            before[static_cast<std::size_t>(g)] = Form1->Tips[g];

        TButton button;
        TCheckBox checkBox;
        QObject *sender = Form1->Button1;
        if (isCheckBox) {
            checkBox.setObjectName(name);
            checkBox.setTag(tag);
            checkBox.setChecked(checked);
            sender = &checkBox;
        } else if (!name.isEmpty()) {
            button.setObjectName(name);
            sender = &button;
        }
        Form1->NumberBoxClick(sender);

        for (int g = 1; g <= FieldCount; ++g)
            QVERIFY2(Form1->Tips[g] == before[static_cast<std::size_t>(g)],
                     qPrintable(QStringLiteral("field %1 changed").arg(g)));
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->Label5->Caption(), QString());
    }

    // "Neustart" with nothing ticked opens the fields and resets the three labels, nothing more.
    void restartWithNothingTicked()
    {
        const QByteArray saved = saveFileBytes(1234, {3, 4, 4, 4, 3, 2, 1, 0});
        FormFixture fixture(&saved);
        Form1->CheckBox1->setChecked(true);
        FormFixture::gameField(2)->setEnabled(false);
        FormFixture::gameField(5)->setEnabled(false);
        Form1->Label2->setCaption(QStringLiteral("old 2"));
        Form1->Label3->setCaption(QStringLiteral("old 3"));
        Form1->Label5->setCaption(QStringLiteral("old 5"));
        Form1->StatusBar1->setSimpleText(QStringLiteral("untouched"));
        const GameStatistics statistics = Form1->Statistics;

        QTest::mouseClick(Form1->Button2, Qt::LeftButton);

        for (int g = 1; g <= FieldCount; ++g)
            QVERIFY(FormFixture::gameField(g)->isEnabled());
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:"));
        QCOMPARE(Form1->Label3->Caption(), QStringLiteral("Sie haben folgende Ergebnisse erzielt:\r"));
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(Form1->Tips.tickedCount(), 0);
        QCOMPARE(Form1->Balance, 1234);
        QVERIFY(Form1->Statistics == statistics);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("1234 €"));
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("untouched"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saved);
    }

    // After a draw, "Neustart" opens the fields and clears every tick and set,
    // without saving and without a message box even when those are asked for.
    void restartAfterDraw()
    {
        const QByteArray saved = saveFileBytes(500, {3, 4, 4, 4, 3, 2, 1, 0});
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        randomizer().setScriptForTesting({0, 1, 2, 40, 41, 42});
        Form1->Button1->click();
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 4u);
        QVERIFY(!FormFixture::gameField(1)->isEnabled());

        const qint32 balance = Form1->Balance;
        const GameStatistics statistics = Form1->Statistics;
        const QByteArray afterDraw = readBytes(QStringLiteral("Save.dat"));
        const QString display = Form1->Edit1->text();
        Form1->CheckBox1->setChecked(true);
        Form1->StatusBar1->setSimpleText(QStringLiteral("untouched"));
        Form1->Label5->setCaption(QStringLiteral("old 5"));
        Form1->CancelRequested = true;
        fixture.dialogs.clear();
        Form1->GameBox = FormFixture::gameField(2);
        Form1->NumberBox = FormFixture::numberBox(3, 3);

        QTest::mouseClick(Form1->Button2, Qt::LeftButton);

        for (int g = 1; g <= FieldCount; ++g) {
            QVERIFY(FormFixture::gameField(g)->isEnabled());
            QCOMPARE(FormFixture::tickedNumbers(g), QList<int>());
            QCOMPARE(FormFixture::members(Form1->Tips[g]), QList<int>());
        }
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:"));
        QCOMPARE(Form1->Label3->Caption(), QStringLiteral("Sie haben folgende Ergebnisse erzielt:\r"));
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(Form1->Balance, balance);
        QVERIFY(Form1->Statistics == statistics);
        QCOMPARE(Form1->Edit1->text(), display);
        QVERIFY(Form1->CancelRequested);
        QVERIFY(!Form1->CreditBlocked);
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("untouched"));
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), afterDraw);
        QCOMPARE(Form1->GameBox, FormFixture::gameField(6));
        QCOMPARE(Form1->NumberBox, Form1->findComponentAs<TCheckBox>(QStringLiteral("C_6_7_7")));

        // The fields take the player's ticks again.
        QTest::mouseClick(FormFixture::numberBox(3, 20), Qt::LeftButton);
        QCOMPARE(FormFixture::members(Form1->Tips[3]), QList<int>{20});
    }
};

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
