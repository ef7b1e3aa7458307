// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader learns of the windows, read through the same
// accessibility interfaces Qt hands to it: names, roles, states and
// descriptions of the controls, the statistics row by row, the notices in
// Label5 read out as they appear, and nothing of the invisible bonus field.

#include "formfixture.h"

#include "platform/controls/accessibility.h"
#include "platform/rtl/random.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLocale>
#include <QTest>

namespace {

QAccessibleInterface *interfaceOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessibility interface for %s", qPrintable(object->objectName()));
    return iface;
}

QWidget *controlNamed(const QString &name)
{
    if (name.startsWith(QLatin1String("Form2.")))
        return Form2->findComponentAs<QWidget>(name.mid(6));
    return Form1->findComponentAs<QWidget>(name);
}

// The announcements the program sends to assistive technology.
struct Announcement {
    QObject *object;
    QAccessible::Event type;
    QString name;
};

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void controlsHaveNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");

        QTest::newRow("balance display, through its label") << "Edit1"
                                                            << "Kontostand" << QAccessible::EditableText;
        QTest::newRow("play count") << "Edit3"
                                    << "Anzahl der Spiele" << QAccessible::EditableText;
        QTest::newRow("progress bar") << "Gauge1"
                                      << "Fortschritt" << QAccessible::ProgressBar;
        QTest::newRow("number box 10 of game field 4") << "C_4_3_2"
                                                       << "Spiel 4, Zahl 10" << QAccessible::CheckBox;
        QTest::newRow("number box 49 of game field 6") << "C_6_7_7"
                                                       << "Spiel 6, Zahl 49" << QAccessible::CheckBox;
        QTest::newRow("game field") << "GroupBox2"
                                    << "Spiel 2" << QAccessible::Grouping;
        QTest::newRow("button") << "Button1"
                                << "Auslosung starten" << QAccessible::Button;
        QTest::newRow("check box") << "CheckBox1"
                                   << "Ergebnisnachricht" << QAccessible::CheckBox;
        QTest::newRow("statistics reset") << "Form2.Button1"
                                          << "Statistik und Konto zurücksetzen" << QAccessible::Button;
    }

    void controlsHaveNames()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);

        FormFixture fixture;
        Form1->Button8->triggerClick();
        if (control.startsWith(QLatin1String("Form2.")))
            Form1->Button3->triggerClick();
        QAccessibleInterface *iface = interfaceOf(controlNamed(control));
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->role(), role);
        QVERIFY(!iface->state().invisible);
    }

    // The windows are a frame and a dialog, the status bar says what it is,
    // and the balance display that cannot be edited says so.
    void rolesAndStates()
    {
        FormFixture fixture;
        Form1->Button3->triggerClick();
        QCOMPARE(interfaceOf(Form1)->role(), QAccessible::Window);
        QCOMPARE(interfaceOf(Form2)->role(), QAccessible::Dialog);
        QCOMPARE(interfaceOf(Form1)->text(QAccessible::Name), QStringLiteral("Kugra: 6 aus 49"));

        QAccessibleInterface *bar = interfaceOf(Form1->StatusBar1);
        QCOMPARE(bar->role(), QAccessible::StatusBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Statusleiste"));
        Form1->StatusBar1->setSimpleText(QStringLiteral("Konto und Statistik erfolgreich gespeichert."));
        QCOMPARE(bar->text(QAccessible::Value), QStringLiteral("Konto und Statistik erfolgreich gespeichert."));
        QAccessibleTextInterface *barText = bar->textInterface();
        QVERIFY(barText);
        QCOMPARE(barText->text(0, barText->characterCount()),
                 QStringLiteral("Konto und Statistik erfolgreich gespeichert."));

        const QAccessible::State balance = interfaceOf(Form1->Edit1)->state();
        QVERIFY(balance.readOnly);
        QVERIFY(!balance.editable);
        QAccessibleTextInterface *balanceText = interfaceOf(Form1->Edit1)->textInterface();
        QVERIFY(balanceText);
        QCOMPARE(balanceText->text(0, balanceText->characterCount()), QStringLiteral("1000 €"));
        QVERIFY(!interfaceOf(Form1->Edit1)->editableTextInterface());
        const QAccessible::State count = interfaceOf(Form1->Edit3)->state();
        QVERIFY(!count.readOnly);
    }

    // One item a row in the statistics window: its caption as the name and
    // the number beside it as the value, read afresh each time the window opens.
    void statisticsAreReadRowByRow()
    {
        const QByteArray saved = saveFileBytes(900, {10, 25, 24, 11, 0, 0, 0, 0});
        FormFixture fixture(&saved);
        Form1->Button3->triggerClick();
        QAccessibleInterface *rows = interfaceOf(Form2->Label1);
        QCOMPARE(rows->role(), QAccessible::List);
        QCOMPARE(rows->childCount(), 9);
        const QStringList names{"Konto:",      "Versuche (in Feldern):",
                                "0 Richtige:", "1 Richtiger:",
                                "2 Richtige:", "3 Richtige:",
                                "4 Richtige:", "5 Richtige:",
                                "6 Richtige:"};
        const QString dp = QLocale::system().decimalPoint();
        const QStringList values{"900 €",
                                 "60",
                                 "25 (41" + dp + "6667 %)",
                                 "24 (40 %)",
                                 "11 (18" + dp + "3333 %)",
                                 "0 (0 %)",
                                 "0 (0 %)",
                                 "0 (0 %)",
                                 "0 (0 %)"};
        for (int i = 0; i < rows->childCount(); ++i) {
            QAccessibleInterface *row = rows->child(i);
            QVERIFY(row);
            QCOMPARE(row->role(), QAccessible::ListItem);
            // Flat review and the focus read the name: the caption with its value.
            QCOMPARE(row->text(QAccessible::Name), names.at(i) + QLatin1Char(' ') + values.at(i));
            QCOMPARE(row->text(QAccessible::Value), values.at(i));
            // Orca would read a description after the name, the value a second time.
            QVERIFY(row->text(QAccessible::Description).isEmpty());
            QCOMPARE(row->parent()->object(), Form2->Label1);
            QCOMPARE(rows->indexOfChild(row), i);
            QVERIFY(Form2->rect().contains(Form2->mapFromGlobal(row->rect().center())));
        }
        // The values alone are not offered a second time.
        QAccessibleInterface *window = interfaceOf(Form2);
        for (int i = 0; i < window->childCount(); ++i)
            QVERIFY(window->child(i)->object() != Form2->Label2);

        Form2->close();
        Form1->Balance = -5;
        Form1->Button3->triggerClick();
        QCOMPARE(rows->child(0)->text(QAccessible::Value), QStringLiteral("-5 €"));
    }

    // After a draw a screen reader hears the results once: announced from
    // their label with the box off; with it on, from the box, whose spoken text
    // also holds the drawn numbers as the window shows them.
    void drawIsHeardOnce_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("box off") << false;
        QTest::newRow("box on") << true;
    }
    void drawIsHeardOnce()
    {
        QFETCH(bool, messageBox);
        FormFixture fixture;
        Form1->CheckBox1->setChecked(messageBox);
        fixture.tickSixEverywhere();
        // Script values draw their value + 1: 40, 3, 17, 45, 1, 22.
        randomizer().setScriptForTesting({39, 2, 16, 44, 0, 21});
        std::vector<Announcement> announcements;
        Accessibility::setAnnouncementObserver([&](QAccessibleEvent &event) {
            QAccessibleInterface *iface = event.accessibleInterface();
            announcements.push_back({event.object(), event.type(), iface ? iface->text(QAccessible::Name) : QString()});
        });
        Form1->Button1->triggerClick();
        Accessibility::setAnnouncementObserver(nullptr);

        const QString results = QStringLiteral(
            "Sie haben folgende Ergebnisse erzielt: Spiel 1: 2 richtige(r) Spiel 2: 2 "
            "richtige(r) Spiel 3: 2 richtige(r) Spiel 4: 2 richtige(r) Spiel 5: 2 "
            "richtige(r) Spiel 6: 2 richtige(r)");
        if (messageBox) {
            QVERIFY(announcements.empty());
            QCOMPARE(fixture.dialogs.size(), std::size_t(1));
            QCOMPARE(fixture.dialogs[0].text, Form1->Label3->Caption());
            QCOMPARE(fixture.dialogs[0].spokenText, QStringLiteral("Gezogene Zahlen: 40 3 17 45 1 22 ") + results);
        } else {
            QVERIFY(fixture.dialogs.empty());
            QCOMPARE(announcements.size(), std::size_t(2));
            for (const Announcement &announcement : announcements) {
                QCOMPARE(announcement.object, Form1->Label3);
                QCOMPARE(announcement.name, results);
            }
            QCOMPARE(interfaceOf(Form1->Label3)->role(), QAccessible::Notification);
        }
    }

    // The rows take the keyboard focus after the reset button: Up and Down go
    // from row to row, and a screen reader hears of each row the focus reaches.
    void statisticsRowsByKeyboard()
    {
        FormFixture fixture;
        Form1->Button3->triggerClick();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        Form2->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form2));
        Form2->Button1->setFocus(Qt::TabFocusReason);
        QStringList heard;
        Accessibility::setAnnouncementObserver([&](QAccessibleEvent &event) {
            if (event.type() == QAccessible::Focus && event.accessibleInterface())
                heard << event.accessibleInterface()->text(QAccessible::Name);
        });
        QTest::keyClick(Form2->Button1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form2->Label1));
        // The row's focus follows Qt's own for the list a moment later.
        QTRY_COMPARE(heard.size(), 1);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Down, Qt::Key_Home})
            QTest::keyClick(Form2->Label1, key);
        Accessibility::setAnnouncementObserver(nullptr);
        QCOMPARE(heard,
                 (QStringList{"Konto: 1000 €", "Versuche (in Feldern): 0", "0 Richtige: 0", "Versuche (in Feldern): 0",
                              "6 Richtige: 0", "Konto: 1000 €"}));
        QAccessibleInterface *rows = interfaceOf(Form2->Label1);
        QCOMPARE(rows->focusChild(), rows->child(0));
        QVERIFY(rows->child(0)->state().focused);
        QVERIFY(!rows->child(1)->state().focused);
    }

    // Screen readers read a name as one line: no control of either window has
    // a line break in its name, the result label after a draw included.
    void namesHaveNoLineBreaks()
    {
        FormFixture fixture;
        fixture.tickSixEverywhere();
        Form1->Button1->triggerClick();
        Form1->Button3->triggerClick();
        QVERIFY(Form1->Label3->text().contains(QLatin1Char('\n')));
        for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)}) {
            QList<QAccessibleInterface *> pending{interfaceOf(window)};
            while (!pending.isEmpty()) {
                QAccessibleInterface *iface = pending.takeFirst();
                const QString name = iface->text(QAccessible::Name);
                QVERIFY2(!name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')), qPrintable(name));
                for (int i = 0; i < iface->childCount(); ++i)
                    pending << iface->child(i);
            }
        }
        QCOMPARE(interfaceOf(Form1->Label3)->text(QAccessible::Name), Form1->Label3->text().simplified());
    }

    void hintsAreDescriptions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("description");

        QTest::newRow("own hint") << "Button4"
                                  << "Beendet dieses Programm";
        QTest::newRow("balance display") << "Edit1"
                                         << "Momentanes Guthaben";
        QTest::newRow("number box, its game field's hint") << "C_3_5_2"
                                                           << "Hier können Sie Ihre Zahlen auswählen";
        QTest::newRow("notice label") << "Label5"
                                      << "Hier werden wichtige Meldungen ausgegeben.";
        QTest::newRow("statistics window's credit line") << "Form2.Label3"
                                                         << "Autor dieses Programms";
        QTest::newRow("no hint anywhere") << "Edit3"
                                          << "";
    }

    void hintsAreDescriptions()
    {
        QFETCH(QString, control);
        QFETCH(QString, description);

        FormFixture fixture;
        QCOMPARE(interfaceOf(controlNamed(control))->text(QAccessible::Description), description);
    }

    // The bonus field is left out of the window's children and, asked for
    // directly, has no name and is invisible; every other control is offered.
    void bonusFieldIsNotOffered()
    {
        FormFixture fixture;
        QAccessibleInterface *window = interfaceOf(Form1);
        QSet<QObject *> offered;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            QVERIFY(child);
            QCOMPARE(window->indexOfChild(child), i);
            offered.insert(child->object());
        }
        QVERIFY(!offered.contains(Form1->Edit2));
        for (QObject *control :
             {static_cast<QObject *>(Form1->Edit1), static_cast<QObject *>(Form1->Label5),
              static_cast<QObject *>(FormFixture::gameField(6)), static_cast<QObject *>(Form1->StatusBar1)})
            QVERIFY2(offered.contains(control), qPrintable(control->objectName()));

        QAccessibleInterface *bonus = interfaceOf(Form1->Edit2);
        QVERIFY(bonus->state().invisible);
        QCOMPARE(bonus->text(QAccessible::Name), QString());
        QCOMPARE(bonus->text(QAccessible::Value), QString());
        QCOMPARE(window->indexOfChild(bonus), -1);
        const QPoint overBonus = Form1->Edit2->mapToGlobal(Form1->Edit2->rect().center());
        QAccessibleInterface *under = window->childAt(overBonus.x(), overBonus.y());
        QVERIFY(!under || under->object() != Form1->Edit2);

        // Typing into it still works, unseen and unheard.
        QTest::keyClicks(Form1->Edit2, QStringLiteral("BonusQ"));
        QCOMPARE(Form1->Edit1->Text(), QStringLiteral("101000 €"));
    }

    void noticeIsReadOut_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("notice in Label5") << false;
        QTest::newRow("notice in the message box") << true;
    }

    // A refused seventh number sends its notice to Label5, which must be read
    // out then and there; a notice in the message box leaves Label5 unchanged and silent.
    void noticeIsReadOut()
    {
        QFETCH(bool, messageBox);

        FormFixture fixture;
        Form1->CheckBox1->setChecked(messageBox);
        for (int n = 1; n <= NumbersPerField; ++n)
            FormFixture::numberBox(1, n)->setChecked(true);

        // What a screen reader would read out: the label's name at the moment of the announcement.
        std::vector<Announcement> announcements;
        Accessibility::setAnnouncementObserver([&](QAccessibleEvent &event) {
            QAccessibleInterface *iface = event.accessibleInterface();
            announcements.push_back({event.object(), event.type(), iface ? iface->text(QAccessible::Name) : QString()});
        });
        FormFixture::numberBox(1, 40)->setChecked(true);
        Accessibility::setAnnouncementObserver(nullptr);

        const QString notice = QStringLiteral("Sie können maximal 6 Zahlen pro Spiel auswählen.");
        if (messageBox) {
            QVERIFY(announcements.empty());
        } else {
            // Shown anew, which AT-SPI passes on, and an alert, which other bridges take.
            QCOMPARE(announcements.size(), size_t(2));
            for (const Announcement &announcement : announcements) {
                QCOMPARE(announcement.object, Form1->Label5);
                QCOMPARE(announcement.name, notice);
            }
            QCOMPARE(announcements[0].type, QAccessible::ObjectShow);
            QCOMPARE(announcements[1].type, QAccessible::Alert);
            QCOMPARE(interfaceOf(Form1->Label5)->role(), QAccessible::Notification);
        }
        QCOMPARE(fixture.texts(DialogKind::Message), messageBox ? QStringList{notice} : QStringList());
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
