// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's start-up, its controls and game fields, the load and
// save around it, its close and the notice routing.

#include "formfixture.h"
#include "loadcases.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QFontInfo>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

const QString SavedMessage = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");
const QString FieldHint = QStringLiteral("Hier können Sie Ihre Zahlen auswählen");
const QString TooManyNumbers = QStringLiteral("Sie können maximal 6 Zahlen pro Spiel auswählen.");

const QByteArray StartingFile = saveFileBytes(1000, ZeroCounters);

QList<TCheckBox *> allNumberBoxes()
{
    QList<TCheckBox *> boxes;
    for (int g = 1; g <= FieldCount; ++g) {
        for (int c = 1; c <= GridSize; ++c) {
            for (int r = 1; r <= GridSize; ++r) {
                if (auto *box = Form1->findComponentAs<TCheckBox>(TForm1::numberBoxName(g, c, r)))
                    boxes << box;
            }
        }
    }
    return boxes;
}

// Turns a file's write permission bits off (mode 0444), so that every save refuses
// it; the layer checks the bits itself, so this holds for root too.
bool writeProtect(const QString &name)
{
    return QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Ends the program's windows and starts them again in the same working directory,
// as a second run of the program would.
void restartProgram()
{
    Application->destroyForms();
    Application->createForm(Form1);
    Application->createForm(Form2);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // The session's end reaches the program as a quit: it ends at once,
    // without closing its windows, so FormClose does not run and nothing is
    // saved, even while the statistics window keeps the main window waiting.
    void sessionEndQuitsWithoutClosing_data()
    {
        QTest::addColumn<bool>("statisticsOpen");
        QTest::newRow("main window alone") << false;
        QTest::newRow("statistics window open") << true;
    }

    void sessionEndQuitsWithoutClosing()
    {
        QFETCH(bool, statisticsOpen);

        FormFixture fixture;
        if (statisticsOpen)
            Form1->Button3->triggerClick();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
        QVERIFY(Application->terminated());
        QVERIFY(Form1->isVisible());
        QCOMPARE(Form2->isVisible(), statisticsOpen);
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
    }

    // --- start-up --------------------------------------------------------------

    void startWithoutSaveFile()
    {
        QElapsedTimer clock;
        clock.start();
        FormFixture fixture;
        qInfo("creating and showing the two windows took %lld ms", clock.elapsed());

        QCOMPARE(Form1->Edit1->text(), QStringLiteral("1000 €"));
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(countersOf(Form1->Statistics), ZeroCounters);
        QCOMPARE(Form1->Label5->Caption(), QString());
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
        QVERIFY(!Form1->CheckBox1->Checked());
        QVERIFY(Form1->Panel1->isHidden());
        QVERIFY(Form1->Button5->isHidden());
        QVERIFY(!Form1->CreditBlocked);
        QVERIFY(!Form1->CancelRequested);
        QVERIFY(fixture.dialogs.empty());

        const QList<TCheckBox *> boxes = allNumberBoxes();
        QCOMPARE(boxes.size(), 294);
        for (TCheckBox *box : boxes) {
            QVERIFY2(!box->Checked(), qPrintable(box->objectName()));
            QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
        }
        QCOMPARE(Form1->Tips.tickedCount(), 0);
        for (int g = 1; g <= FieldCount; ++g) {
            for (int n = 0; n < 256; ++n)
                QVERIFY(!Form1->Tips[g].contains(n));
        }

        // After FormCreate the scratch references hold the last field and box created.
        QCOMPARE(Form1->GameBox, FormFixture::gameField(6));
        QCOMPARE(Form1->NumberBox, Form1->findComponentAs<TCheckBox>(QStringLiteral("C_6_7_7")));

        // The load creates nothing on disk.
        QVERIFY(QDir(fixture.workingDirectory.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    }

    void window()
    {
        FormFixture fixture;
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Kugra: 6 aus 49"));
        QCOMPARE(Form1->size(), QSize(1004, 482));
        QVERIFY(Form1->findChildren<QMenuBar *>().isEmpty());
        QCOMPARE(Form1->font().family(), QStringLiteral("Liberation Sans Narrow"));
        QCOMPARE(Form1->font().pixelSize(), 12);
        // The font is really there, not a stand-in of the font matcher.
        QCOMPARE(QFontInfo(Form1->font()).family(), QStringLiteral("Liberation Sans Narrow"));
        QCOMPARE(FormFixture::numberBox(1, 1)->font().pixelSize(), 12);
        // A sizeable frame.
        QVERIFY(Form1->minimumSize() != Form1->maximumSize());
        // Centred on the screen when first shown, as far as it fits: the
        // offscreen screen is narrower than the window, whose left edge then stays on it.
        const QRect available = Form1->screen()->availableGeometry();
        QVERIFY(available.width() < Form1->frameGeometry().width());
        QCOMPARE(Form1->frameGeometry().left(), available.left());
        QVERIFY2(qAbs(Form1->frameGeometry().center().y() - available.center().y()) <= 1,
                 qPrintable(QStringLiteral("window centre at y %1").arg(Form1->frameGeometry().center().y())));
        // The layout's CR LF survives the designer file.
        QCOMPARE(Form1->Label3->Caption(), QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r\n"));
        QCOMPARE(Form1->Label2->Caption(), QStringLiteral("Gezogene Zahlen:"));
        // Auto-sized in the window's font, not in the one it was built in.
        QCOMPARE(Form1->Label2->size(), Form1->Label2->sizeHint());
    }

    // --- game fields and number boxes ----------------------------------------

    void gameFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("1") << 1 << QRect(130, 40, 280, 170);
        QTest::newRow("2") << 2 << QRect(420, 40, 280, 170);
        QTest::newRow("3") << 3 << QRect(710, 40, 280, 170);
        QTest::newRow("4") << 4 << QRect(130, 220, 280, 170);
        QTest::newRow("5") << 5 << QRect(420, 220, 280, 170);
        QTest::newRow("6") << 6 << QRect(710, 220, 280, 170);
    }

    void gameFields()
    {
        QFETCH(int, field);
        QFETCH(QRect, geometry);

        FormFixture fixture(nullptr, false);
        TGroupBox *box = FormFixture::gameField(field);
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("GroupBox%1").arg(field));
        // Alt and the digit lead into the field: an underline more, nothing else.
        QCOMPARE(box->title(), QStringLiteral(" Spiel &%1 ").arg(field));
        QCOMPARE(box->statusTip(), FieldHint);
        QCOMPARE(box->parentWidget(), Form1);
        QCOMPARE(box->geometry(), geometry);

        // Its 49 boxes in creation order: column by column, numbers 1, 8, 15, ... 43, 2, 9, ...
        QList<TCheckBox *> children;
        for (QObject *child : box->children()) {
            if (auto *checkBox = qobject_cast<TCheckBox *>(child))
                children << checkBox;
        }
        QCOMPARE(children.size(), 49);
        for (int i = 0; i < 49; ++i) {
            const int column = i / 7 + 1, row = i % 7 + 1;
            QCOMPARE(children[i]->objectName(), TForm1::numberBoxName(field, column, row));
            QCOMPARE(children[i]->Tag(), column + 7 * (row - 1));
        }
    }

    void numberBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("creationIndex");

        QTest::newRow("C_4_3_2") << QStringLiteral("C_4_3_2") << 10 << QPoint(90, 40) << QStringLiteral("GroupBox4")
                                 << 15;
        QTest::newRow("C_6_7_7") << QStringLiteral("C_6_7_7") << 49 << QPoint(230, 140) << QStringLiteral("GroupBox6")
                                 << 48;
        QTest::newRow("C_1_1_1") << QStringLiteral("C_1_1_1") << 1 << QPoint(20, 20) << QStringLiteral("GroupBox1")
                                 << 0;
        QTest::newRow("C_1_1_2") << QStringLiteral("C_1_1_2") << 8 << QPoint(20, 40) << QStringLiteral("GroupBox1")
                                 << 1;
        QTest::newRow("C_1_2_1") << QStringLiteral("C_1_2_1") << 2 << QPoint(55, 20) << QStringLiteral("GroupBox1")
                                 << 7;
        QTest::newRow("C_2_7_1") << QStringLiteral("C_2_7_1") << 7 << QPoint(230, 20) << QStringLiteral("GroupBox2")
                                 << 42;
        QTest::newRow("C_5_1_7") << QStringLiteral("C_5_1_7") << 43 << QPoint(20, 140) << QStringLiteral("GroupBox5")
                                 << 6;
    }

    void numberBoxes()
    {
        QFETCH(QString, name);
        QFETCH(int, tag);
        QFETCH(QPoint, position);
        QFETCH(QString, field);
        QFETCH(int, creationIndex);

        FormFixture fixture(nullptr, false);
        auto *box = Form1->findComponentAs<TCheckBox>(name);
        QVERIFY(box);
        QCOMPARE(box->objectName(), name);
        QCOMPARE(box->Tag(), tag);
        QCOMPARE(box->text(), QString::number(tag));
        QCOMPARE(box->pos(), position);
        QCOMPARE(box->height(), 15);
        // 30 as designed, or as much wider as its caption needs, short of the next column.
        QVERIFY2(box->width() >= 30 && box->width() < 35, qPrintable(QString::number(box->width())));
        QCOMPARE(box->parentWidget()->objectName(), field);
        QCOMPARE(box->statusTip(), QString());
        QVERIFY(!box->Checked());
        QCOMPARE(box->parentWidget()->children().indexOf(box), creationIndex);
    }

    // --- focus -------------------------------------------------------------------

    void tabOrder_data()
    {
        QTest::addColumn<bool>("panelShown");
        QTest::newRow("panel hidden") << false;
        QTest::newRow("panel shown") << true;
    }

    void tabOrder()
    {
        QFETCH(bool, panelShown);

        FormFixture fixture;
        QVERIFY(!(Form1->Edit1->focusPolicy() & Qt::TabFocus));
        QVERIFY(!(Form1->Edit2->focusPolicy() & Qt::TabFocus));
        if (panelShown)
            Form1->Button8->triggerClick();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        // The first control in the tab order has the focus when the window is first shown.
        QCOMPARE(QApplication::focusWidget(), Form1->Button1);

        QStringList expected{QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
                             QStringLiteral("Button4"), QStringLiteral("CheckBox1")};
        if (panelShown)
            expected << QStringLiteral("Button6") << QStringLiteral("Edit3") << QStringLiteral("Button7");
        expected << QStringLiteral("Button8");
        for (int g = 1; g <= FieldCount; ++g) {
            for (int c = 1; c <= GridSize; ++c) {
                for (int r = 1; r <= GridSize; ++r)
                    expected << TForm1::numberBoxName(g, c, r);
            }
        }
        expected << QStringLiteral("Button1"); // and round again

        Form1->Button1->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        QCOMPARE(visited, expected);
    }

    // --- load at start-up ---------------------------------------------------------

    void loadAtStartup_data() { LoadCases::addRows(); }

    void loadAtStartup()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, error);
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);

        // Not shown yet: the error box comes while the window is being created.
        FormFixture fixture(&contents, false);
        // Every load error ends in a letter, so the box adds its full stop.
        QCOMPARE(fixture.texts(DialogKind::Error), error.isEmpty() ? QStringList() : QStringList{error + u'.'});
        QCOMPARE(fixture.dialogs.size(), error.isEmpty() ? size_t(0) : size_t(1));
        if (!error.isEmpty())
            QCOMPARE(fixture.dialogs[0].caption, QStringLiteral("Kugra: 6 aus 49"));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));

        // The window is complete whatever the file held.
        QCOMPARE(Form1->Balance, balance);
        QCOMPARE(countersOf(Form1->Statistics), counters);
        QCOMPARE(Form1->Edit1->text(), QString::number(balance) + QStringLiteral(" €"));
        QCOMPARE(allNumberBoxes().size(), 294);
        QCOMPARE(Form1->GameBox, FormFixture::gameField(6));
        QCOMPARE(Form1->NumberBox, Form1->findComponentAs<TCheckBox>(QStringLiteral("C_6_7_7")));
        QVERIFY(!Form1->CreditBlocked);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), contents); // the load writes nothing

        // The file was closed again: a save can replace it.
        Form1->Button5->triggerClick();
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(balance, counters));
        QCOMPARE(Form1->StatusBar1->simpleText(), SavedMessage);
        QCOMPARE(fixture.dialogs.size(), error.isEmpty() ? size_t(0) : size_t(1));
    }

    // A directory named Save.dat counts as no file: the starting values, no error.
    // Then the round trip: what a close saved, the next start loads.
    void startAgainAfterClose()
    {
        FormFixture fixture(nullptr, false);
        QVERIFY(QDir().mkdir(QStringLiteral("Save.dat")));
        restartProgram();
        QVERIFY(fixture.dialogs.empty());
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("1000 €"));
        QVERIFY(QDir().rmdir(QStringLiteral("Save.dat")));

        Form1->Balance = -110;
        Form1->Statistics[1] = 3;
        Form1->Statistics[2] = 12;
        Form1->close();
        QVERIFY(Application->terminated());
        restartProgram();
        QVERIFY(!Application->terminated());
        QCOMPARE(Form1->Balance, -110);
        QCOMPARE(countersOf(Form1->Statistics), (Counters{3, 12, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("-110 €"));
        QVERIFY(fixture.dialogs.empty());
    }

    // --- close ---------------------------------------------------------------------

    void closeSavesAndEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << QStringLiteral("close");
        QTest::newRow("Beenden from code") << QStringLiteral("Button4");
        QTest::newRow("Beenden clicked") << QStringLiteral("click");
    }

    void closeSavesAndEndsTheProgram()
    {
        QFETCH(QString, how);

        FormFixture fixture;
        Form1->Button3->triggerClick(); // the statistics window is open
        QVERIFY(Form2->isVisible());
        Form1->setEnabled(true); // as if the player came back to the main window
        if (how == QLatin1String("close"))
            Form1->close();
        else if (how == QLatin1String("Button4"))
            Form1->Button4->triggerClick();
        else
            QTest::mouseClick(Form1->Button4, Qt::LeftButton);

        const QByteArray saved = readBytes(QStringLiteral("Save.dat"));
        QCOMPARE(saved.size(), 30);
        QCOMPARE(saved, StartingFile);
        QCOMPARE(Form1->StatusBar1->simpleText(), SavedMessage);
        QVERIFY(Application->terminated());
        // Our close never hides the main window: the loop's end ends the program.
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->CancelRequested, how != QLatin1String("close"));
        QVERIFY(fixture.dialogs.empty());
    }

    void failedSaveAbandonsTheClose_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("viaBeenden");

        QTest::newRow("write-protected, close box") << QStringLiteral("protected") << false;
        QTest::newRow("write-protected, Beenden") << QStringLiteral("protected") << true;
        QTest::newRow("directory, close box") << QStringLiteral("directory") << false;
        QTest::newRow("directory, Beenden") << QStringLiteral("directory") << true;
    }

    void failedSaveAbandonsTheClose()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, viaBeenden);

        const QByteArray example = saveFileBytes(-110, {3, 12, 5, 1, 0, 0, 0, 0});
        const bool isProtected = obstacle == QLatin1String("protected");
        std::unique_ptr<FormFixture> fixture;
        if (isProtected) {
            // A write-protected file loads normally.
            fixture = std::make_unique<FormFixture>(&example, false);
            QVERIFY(writeProtect(QStringLiteral("Save.dat")));
        } else {
            fixture = std::make_unique<FormFixture>(nullptr, false);
            QVERIFY(QDir().mkdir(QStringLiteral("Save.dat")));
        }
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(fixture->dialogs.empty());
        Form2->show();

        auto attemptClose = [&] {
            if (viaBeenden)
                Form1->Button4->triggerClick(); // the close's error ends in the error box, not here
            else
                Form1->close();
        };
        attemptClose();
        QCOMPARE(fixture->texts(DialogKind::Error), QStringList{QStringLiteral("Dateizugriff verweigert.")});
        QVERIFY(!Application->terminated());
        QVERIFY(Form1->isVisible());
        QVERIFY(Form2->isVisible()); // FormClose stopped before closing it
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
        QCOMPARE(Form1->CancelRequested, viaBeenden);
        if (isProtected)
            QCOMPARE(readBytes(QStringLiteral("Save.dat")), example);
        // No temporary file is left behind.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Save.dat")});

        // Every later attempt saves again.
        attemptClose();
        QCOMPARE(fixture->texts(DialogKind::Error).size(), 2);
        QVERIFY(!Application->terminated());

        // Once the obstacle is gone the close goes through.
        if (isProtected)
            QVERIFY(
                QFile::setPermissions(QStringLiteral("Save.dat"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        else
            QVERIFY(QDir().rmdir(QStringLiteral("Save.dat")));
        attemptClose();
        QCOMPARE(fixture->texts(DialogKind::Error).size(), 2);
        QVERIFY(Application->terminated());
        QVERIFY(!Form2->isVisible());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), isProtected ? example : StartingFile);
    }

    void beendenWithoutLongRunLeavesCancelRequested()
    {
        FormFixture fixture;
        QVERIFY(!Form1->CancelRequested);
        Form1->Button4->triggerClick();
        QVERIFY(Form1->CancelRequested);
        QVERIFY(Application->terminated());
    }

    // A close handled inside a handler that pumps the queue (as the long-run play
    // does) saves at once; the program ends only when the handler has returned.
    void closeWhileAHandlerPumps()
    {
        FormFixture fixture;
        bool closed = false;
        QTimer::singleShot(0, Form1, [&] {
            Form1->close();
            closed = true;
        });
        Application->guard([&] {
            for (int i = 0; i < 100 && !closed; ++i)
                Application->processMessages();
            QVERIFY(closed);
            // Saved at once, told to end, and still on screen.
            QCOMPARE(readBytes(QStringLiteral("Save.dat")), StartingFile);
            QVERIFY(Application->terminated());
            QVERIFY(Form1->isVisible());

            // The handler goes on and saves again when it ends.
            Form1->Balance = 1234;
            Form1->Button5->triggerClick();
        });
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(1234, ZeroCounters));
        QVERIFY(Application->terminated());
        QVERIFY(Form1->isVisible());
        QVERIFY(fixture.dialogs.empty());
    }

    // The message loop itself: a close inside a running handler ends run() once
    // that handler has returned, not before.
    void runEndsWhenTheRunningHandlerReturns()
    {
        FormFixture fixture;
        bool handlerReturned = false;
        bool terminatedInside = false;
        QTimer::singleShot(0, Form1, [&] {
            bool closed = false;
            QTimer::singleShot(0, Form1, [&] {
                Form1->close();
                closed = true;
            });
            for (int i = 0; i < 100 && !closed; ++i)
                Application->processMessages();
            terminatedInside = Application->terminated();
            Form1->Balance = 42;
            Form1->Button5->triggerClick();
            handlerReturned = true;
        });
        // A safety net so that a loop that never ends fails instead of hanging.
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            Application->terminate();
        });
        watchdog.start(10000);

        Application->run();
        QVERIFY(!watchdogFired);
        QVERIFY(terminatedInside);
        QVERIFY(handlerReturned);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(42, ZeroCounters));
    }

    // --- notices -------------------------------------------------------------------

    // ShowNotice, through the refusal of a seventh number in a field.
    void noticeRouting_data()
    {
        QTest::addColumn<bool>("messageBoxes");
        QTest::newRow("CheckBox1 ticked: message box") << true;
        QTest::newRow("CheckBox1 unticked: Label5") << false;
    }

    void noticeRouting()
    {
        QFETCH(bool, messageBoxes);

        FormFixture fixture;
        Form1->CheckBox1->setChecked(messageBoxes);
        for (int n = 1; n <= 6; ++n)
            FormFixture::numberBox(3, n)->setChecked(true);
        const QString before = QStringLiteral("vorher");
        Form1->Label5->setCaption(before);

        QTest::mouseClick(FormFixture::numberBox(3, 7), Qt::LeftButton);
        QVERIFY(!FormFixture::numberBox(3, 7)->Checked());
        QCOMPARE(Form1->Tips[3].countInPlay(), 6);
        QVERIFY(!Form1->Tips[3].contains(7));
        if (messageBoxes) {
            QCOMPARE(fixture.texts(DialogKind::Message), QStringList{TooManyNumbers});
            QCOMPARE(fixture.dialogs[0].caption, QStringLiteral("Kugra: 6 aus 49"));
            QCOMPARE(Form1->Label5->Caption(), before);
        } else {
            QVERIFY(fixture.dialogs.empty());
            QCOMPARE(Form1->Label5->Caption(), TooManyNumbers);
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
