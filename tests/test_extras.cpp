// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"

#include "platform/controls/hinttracker.h"
#include "platform/rtl/convert.h"

#include <QClipboard>
#include <algorithm>
#include <array>
#include <limits>

namespace {

const QString TooManyNumbers = QStringLiteral("Sie können maximal 6 Zahlen pro Spiel auswählen.");

// The credit label's numbers, field by field, in the order they are ticked.
const std::array<QList<int>, FieldCount + 1> Pattern{{
    {},
    {1, 8, 9, 16, 17, 24},
    {25, 32, 31, 38, 33, 40},
    {7, 14, 13, 20, 19, 26},
    {43, 36, 37, 30, 31, 24},
    {25, 18, 17, 10, 19, 12},
    {49, 42, 41, 34, 33, 26},
}};

QList<int> sorted(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString display(qint32 balance)
{
    return intToStr(balance) + QStringLiteral(" €");
}

// Pastes as the player would, through the clipboard.
void paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    Form1->Edit2->paste();
}

// Records, while each notice is open, the box it refuses and whether that box
// is still shown ticked.
struct RefusalRecorder {
    explicit RefusalRecorder(FormFixture &fixture)
    {
        fixture.onDialog = [this](const DialogRequest &) {
            refused << Form1->NumberBox->Tag();
            allTickedWhileOpen = allTickedWhileOpen && Form1->NumberBox->Checked();
        };
    }
    QList<int> refused;
    bool allTickedWhileOpen = true;
};

} // namespace

class TestExtras : public QObject {
    Q_OBJECT
private slots:
    // Nothing gives the bonus field away: no frame, text and background in
    // the window's colour, no hint, out of the Tab order; a click still focuses it.
    void bonusFieldIsHidden()
    {
        FormFixture fixture;
        TEdit *field = Form1->Edit2;
        QCOMPARE(field->geometry(), QRect(40, 312, 65, 25));
        QVERIFY(field->isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(!field->hasFrame());
        QCOMPARE(field->text(), QString());
        const QColor windowColour = Form1->palette().color(QPalette::Window);
        QCOMPARE(windowColour, QColor(0, 82, 164));
        QCOMPARE(field->palette().color(QPalette::Text), windowColour);
        QCOMPARE(field->palette().color(QPalette::Base), windowColour);
        QCOMPARE(HintTracker::hintFor(field), QString());
        QCOMPARE(field->focusPolicy() & Qt::TabFocus, 0);

        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }

    // Typed key by key, the code credits on its last key only, and every key
    // rewrites the balance display. One more key and its deletion credit again.
    void bonusTypedKeyByKey()
    {
        FormFixture fixture;
        Form1->StatusBar1->setSimpleText(QStringLiteral("untouched"));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::mouseClick(Form1->Edit2, Qt::LeftButton);
        QVERIFY(Form1->Edit2->hasFocus());

        const QString code = QStringLiteral("BonusQ");
        for (qsizetype i = 0; i < code.size(); ++i) {
            Form1->Edit1->setText(QStringLiteral("x"));
            QTest::keyClicks(Form1->Edit2, code.mid(i, 1));
            const qint32 expected = i + 1 < code.size() ? 1000 : 101000;
            QCOMPARE(Form1->Balance, expected);
            QCOMPARE(Form1->Edit1->text(), display(expected));
        }
        QCOMPARE(Form1->Edit2->text(), code);

        Form1->Edit1->setText(QStringLiteral("x"));
        QTest::keyClick(Form1->Edit2, Qt::Key_X);
        QCOMPARE(Form1->Balance, 101000);
        QCOMPARE(Form1->Edit1->text(), display(101000));
        QTest::keyClick(Form1->Edit2, Qt::Key_Backspace);
        QCOMPARE(Form1->Edit2->text(), code);
        QCOMPARE(Form1->Balance, 201000);
        QCOMPARE(Form1->Edit1->text(), display(201000));

        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("untouched"));
        QVERIFY(!Form1->CreditBlocked);
        QVERIFY(fixture.dialogs.empty());
    }

    // Letter case counts, and the whole text must be the code.
    void nearMissCreditsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::newRow("lower case, typed") << QStringLiteral("bonusq") << true;
        QTest::newRow("leading blank, typed") << QStringLiteral(" BonusQ") << true;
        QTest::newRow("upper case, pasted") << QStringLiteral("BONUSQ") << false;
        QTest::newRow("trailing blank, pasted") << QStringLiteral("BonusQ ") << false;
        QTest::newRow("leading blank, pasted") << QStringLiteral(" BonusQ") << false;
        QTest::newRow("one short, pasted") << QStringLiteral("Bonus") << false;
        QTest::newRow("one more, pasted") << QStringLiteral("BonusQQ") << false;
    }
    void nearMissCreditsNothing()
    {
        QFETCH(QString, text);
        QFETCH(bool, typed);
        FormFixture fixture;
        Form1->Edit2->setFocus();
        Form1->Edit1->setText(QStringLiteral("x"));
        if (typed)
            QTest::keyClicks(Form1->Edit2, text);
        else
            paste(text);
        QCOMPARE(Form1->Edit2->text(), text);
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(Form1->Edit1->text(), display(1000));
    }

    // A paste turns the text into the code once and credits once; setting the
    // same text again is no change and credits nothing.
    void pasteCreditsOnce()
    {
        FormFixture fixture;
        Form1->Edit2->setFocus();
        Form1->Edit1->setText(QStringLiteral("x"));
        paste(QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Balance, 101000);
        QCOMPARE(Form1->Edit1->text(), display(101000));
        Form1->Edit2->setText(QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Balance, 101000);
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
    }

    // The bonus raises the balance but leaves the credit block, and saves nothing.
    void bonusWhileCreditBlocked()
    {
        const QByteArray saved = saveFileBytes(-10001);
        FormFixture fixture(&saved);
        fixture.tickSixEverywhere();
        Form1->Button1->click();
        QVERIFY(Form1->CreditBlocked);
        const QByteArray afterRefusal = readBytes(QStringLiteral("Save.dat"));

        Form1->Edit2->setFocus();
        paste(QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Balance, 89999);
        QCOMPARE(Form1->Edit1->text(), display(89999));
        QVERIFY(Form1->CreditBlocked);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), afterRefusal);

        Form1->Button1->click();
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 0u);
        QCOMPARE(Form1->Balance, 89999);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(89999));
    }

    // Repeated bonuses stop at the highest balance instead of wrapping to a debt.
    void bonusStopsAtTheTop()
    {
        FormFixture fixture;
        constexpr qint32 top = std::numeric_limits<qint32>::max();
        Form1->Balance = top - 50000;
        Form1->Edit2->setText(QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Balance, top);
        Form1->Edit2->setText(QString());
        Form1->Edit2->setText(QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Balance, top);
        QCOMPARE(Form1->Edit1->text(), display(top));
    }

    // On empty fields the credit label ticks its 36 boxes, field by field in
    // pattern order; a second click finds them ticked and does nothing.
    void patternOnEmptyFields()
    {
        FormFixture fixture;
        std::array<QList<int>, FieldCount + 1> tickedInOrder;
        for (int g = 1; g <= FieldCount; ++g) {
            for (int n = LowestNumber; n <= HighestNumber; ++n) {
                TCheckBox *box = FormFixture::numberBox(g, n);
                box->OnClick = [&tickedInOrder, g, handler = box->OnClick](TObject *sender) {
                    if (static_cast<TCheckBox *>(sender)->Checked())
                        tickedInOrder[static_cast<std::size_t>(g)] << static_cast<TCheckBox *>(sender)->Tag();
                    handler(sender);
                };
            }
        }

        QTest::mouseClick(Form1->Label1, Qt::LeftButton);

        for (int g = 1; g <= FieldCount; ++g) {
            QCOMPARE(tickedInOrder[static_cast<std::size_t>(g)], Pattern[static_cast<std::size_t>(g)]);
            QCOMPARE(FormFixture::members(Form1->Tips[g]), sorted(Pattern[static_cast<std::size_t>(g)]));
            QCOMPARE(FormFixture::tickedNumbers(g), sorted(Pattern[static_cast<std::size_t>(g)]));
        }
        QCOMPARE(Form1->NumberBox, Form1->findComponentAs<TCheckBox>(QStringLiteral("C_6_5_4")));
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->Label5->Caption(), QString());

        Form1->CheckBox1->setChecked(true);
        for (auto &numbers : tickedInOrder)
            numbers.clear();
        QTest::mouseClick(Form1->Label1, Qt::LeftButton);
        for (int g = 1; g <= FieldCount; ++g) {
            QCOMPARE(tickedInOrder[static_cast<std::size_t>(g)], QList<int>());
            QCOMPARE(FormFixture::members(Form1->Tips[g]), sorted(Pattern[static_cast<std::size_t>(g)]));
        }
        QVERIFY(fixture.dialogs.empty());

        // The pattern is a complete set of tips.
        Form1->CheckBox1->setChecked(false);
        Form1->Button1->click();
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 1u);
    }

    // A field that holds numbers already skips its ticked pattern boxes, takes
    // the others in pattern order up to six, and refuses the rest with a
    // notice each, the refused box showing its tick while the notice is open.
    void patternOnPartlyFilledField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QList<int>>("refused");
        QTest::newRow("field 1 holding 1, 2, 3")
            << 1 << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 8, 9, 16} << QList<int>{17, 24};
        QTest::newRow("field 2 holding five others")
            << 2 << QList<int>{44, 45, 46, 47, 48} << QList<int>{25, 44, 45, 46, 47, 48}
            << QList<int>{32, 31, 38, 33, 40};
        QTest::newRow("field 3 holding its first three")
            << 3 << QList<int>{7, 14, 13} << sorted(Pattern[3]) << QList<int>();
        QTest::newRow("field 4 holding five others")
            << 4 << QList<int>{1, 2, 3, 4, 5} << QList<int>{1, 2, 3, 4, 5, 43} << QList<int>{36, 37, 30, 31, 24};
        QTest::newRow("field 5 holding its last and four others")
            << 5 << QList<int>{1, 2, 3, 4, 12} << QList<int>{1, 2, 3, 4, 12, 25} << QList<int>{18, 17, 10, 19};
        QTest::newRow("field 6 full of others")
            << 6 << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{1, 2, 3, 4, 5, 6} << Pattern[6];
    }
    void patternOnPartlyFilledField()
    {
        QFETCH(int, field);
        QFETCH(QList<int>, held);
        QFETCH(QList<int>, expected);
        QFETCH(QList<int>, refused);
        FormFixture fixture;
        FormFixture::tick(field, held);
        Form1->CheckBox1->setChecked(true);
        RefusalRecorder recorder(fixture);

        QTest::mouseClick(Form1->Label1, Qt::LeftButton);

        QCOMPARE(recorder.refused, refused);
        QVERIFY(recorder.allTickedWhileOpen);
        QCOMPARE(fixture.texts(DialogKind::Message), QStringList(refused.size(), TooManyNumbers));
        for (int g = 1; g <= FieldCount; ++g) {
            const QList<int> wanted = g == field ? expected : sorted(Pattern[static_cast<std::size_t>(g)]);
            QCOMPARE(FormFixture::members(Form1->Tips[g]), wanted);
            QCOMPARE(FormFixture::tickedNumbers(g), wanted);
        }
    }

    // Locked full fields refuse every pattern box that is not already ticked
    // and nothing else changes.
    void patternOnLockedFields()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        randomizer().setScriptForTesting({0, 1, 2, 40, 41, 42});
        Form1->Button1->click();
        QVERIFY(!FormFixture::gameField(1)->isEnabled());
        const qint32 balance = Form1->Balance;
        const GameStatistics statistics = Form1->Statistics;
        const QByteArray saved = readBytes(QStringLiteral("Save.dat"));
        const QString label2 = Form1->Label2->Caption();
        const QString label3 = Form1->Label3->Caption();
        Form1->CheckBox1->setChecked(true);
        Form1->StatusBar1->setSimpleText(QStringLiteral("untouched"));
        fixture.dialogs.clear();
        RefusalRecorder recorder(fixture);

        QTest::mouseClick(Form1->Label1, Qt::LeftButton);

        QList<int> expectedRefusals;
        for (int g = 1; g <= FieldCount; ++g) {
            for (int n : Pattern[static_cast<std::size_t>(g)]) {
                if (n > NumbersPerField)
                    expectedRefusals << n;
            }
        }
        QCOMPARE(recorder.refused, expectedRefusals);
        QCOMPARE(fixture.texts(DialogKind::Message), QStringList(expectedRefusals.size(), TooManyNumbers));
        QVERIFY(recorder.allTickedWhileOpen);
        for (int g = 1; g <= FieldCount; ++g) {
            QCOMPARE(FormFixture::members(Form1->Tips[g]), (QList<int>{1, 2, 3, 4, 5, 6}));
            QCOMPARE(FormFixture::tickedNumbers(g), (QList<int>{1, 2, 3, 4, 5, 6}));
            QVERIFY(!FormFixture::gameField(g)->isEnabled());
        }
        QCOMPARE(Form1->Balance, balance);
        QVERIFY(Form1->Statistics == statistics);
        QCOMPARE(Form1->Label2->Caption(), label2);
        QCOMPARE(Form1->Label3->Caption(), label3);
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saved);
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("untouched"));
    }
};

QTEST_MAIN(TestExtras)
#include "test_extras.moc"
