// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Working the windows by keyboard: Return presses the focused button, the
// arrow keys move within a game field, Alt and an underlined letter reach a
// control, and a ring that stands out from the blue window shows where the
// focus is, except on the invisible bonus field.

#include "formfixture.h"

#include "platform/controls/focusring.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

TForm *windowNamed(const QString &name)
{
    return name == QLatin1String("Form2") ? static_cast<TForm *>(Form2) : static_cast<TForm *>(Form1);
}

// Gives a control of a shown, active window the keyboard focus as the tab key would.
void focusByKeyboard(QWidget *control)
{
    QWidget *window = control->window();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("the window was not shown");
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the window did not become active");
    control->setFocus(Qt::TabFocusReason);
    if (!control->hasFocus())
        qFatal("%s did not take the focus (active window %s, focus %s)", qPrintable(control->objectName()),
               qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString()),
               qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString()));
}

// The colour one pixel outside the middle of the control's left edge, as its parent shows it.
QColor besideLeftEdge(QWidget *control)
{
    QWidget *parent = control->parentWidget();
    const QImage image = parent->grab().toImage();
    const QPoint point = control->geometry().topLeft() + QPoint(-1, control->height() / 2);
    return image.pixelColor(point * image.devicePixelRatio());
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pressed");

        const int none = Qt::NoModifier, keypad = Qt::KeypadModifier;
        QTest::newRow("Return on a button") << "Form1"
                                            << "Button8" << int(Qt::Key_Return) << none << true;
        QTest::newRow("keypad Enter on a button") << "Form1"
                                                  << "Button8" << int(Qt::Key_Enter) << keypad << true;
        QTest::newRow("Ctrl+Return on a button")
            << "Form1"
            << "Button8" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Return on the statistics window's button") << "Form2"
                                                                  << "Button1" << int(Qt::Key_Return) << none << true;
        // A check box is no push button: Return leaves it alone.
        QTest::newRow("Return on a number box") << "Form1"
                                                << "C_1_1_1" << int(Qt::Key_Return) << none << false;
    }

    // "Spiel über längere Zeit" shows the long-run panel and the reset button
    // asks its question, so either shows at once whether it was pressed.
    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, pressed);

        FormFixture fixture;
        if (window == QLatin1String("Form2"))
            Form1->Button3->triggerClick();
        auto *target = windowNamed(window)->findComponentAs<QWidget>(control);
        QVERIFY(target);
        focusByKeyboard(target);

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const bool happened = window == QLatin1String("Form2") ? !fixture.texts(DialogKind::Confirmation).isEmpty()
                                                               : Form1->Panel1->isVisible();
        QCOMPARE(happened, pressed);
        // Nor does Return tick the number box it is on.
        QCOMPARE(FormFixture::numberBox(1, 1)->Checked(), false);
    }

    void focusRingFollowsTheFocus_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("ringed");

        QTest::newRow("button") << "Button1" << true;
        QTest::newRow("check box") << "CheckBox1" << true;
        QTest::newRow("number box") << "C_5_7_7" << true;
        QTest::newRow("balance display") << "Edit1" << true;
        QTest::newRow("play count on the long-run panel") << "Edit3" << true;
        QTest::newRow("button on the long-run panel") << "Button7" << true;
        QTest::newRow("bonus field") << "Edit2" << false;
    }

    // The ring must be seen around the focused control, on the blue, and
    // nowhere once the focus has gone on; the hidden bonus field gets none.
    void focusRingFollowsTheFocus()
    {
        QFETCH(QString, control);
        QFETCH(bool, ringed);

        FormFixture fixture;
        Form1->Button8->triggerClick();
        auto *target = Form1->findComponentAs<QWidget>(control);
        QVERIFY(target);
        QWidget *elsewhere = control == QLatin1String("Button4") ? Form1->Button2 : Form1->Button4;
        focusByKeyboard(elsewhere);
        const QColor unfocused = besideLeftEdge(target);
        QVERIFY(unfocused != QColor(Qt::white));

        focusByKeyboard(target);
        auto *ring = Form1->findChild<FocusRing *>();
        QVERIFY(ring);
        QCOMPARE(ring->isVisible(), ringed);
        QCOMPARE(besideLeftEdge(target), ringed ? QColor(Qt::white) : unfocused);
        if (ringed) {
            // Outside the control all round, and within what its parent shows.
            QCOMPARE(ring->parentWidget(), target->parentWidget());
            QVERIFY(ring->geometry().contains(target->geometry().adjusted(-1, -1, 1, 1)));
            QVERIFY(target->parentWidget()->rect().contains(ring->geometry()));
        }

        focusByKeyboard(elsewhere);
        QCOMPARE(besideLeftEdge(target), unfocused);
    }

    void arrowKeysFollowTheGrid_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");

        QTest::newRow("Right: the next number") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("Right at a row's end: the next row") << 7 << int(Qt::Key_Right) << 8;
        QTest::newRow("Left at a row's start: the row above") << 8 << int(Qt::Key_Left) << 7;
        QTest::newRow("Left on 1 stays") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("Right on 49 stays") << 49 << int(Qt::Key_Right) << 49;
        QTest::newRow("Down: seven more") << 10 << int(Qt::Key_Down) << 17;
        QTest::newRow("Up: seven less") << 17 << int(Qt::Key_Up) << 10;
        QTest::newRow("Up in the top row stays") << 3 << int(Qt::Key_Up) << 3;
        QTest::newRow("Down in the bottom row stays") << 45 << int(Qt::Key_Down) << 45;
        QTest::newRow("Home: the row's start") << 19 << int(Qt::Key_Home) << 15;
        QTest::newRow("End: the row's end") << 19 << int(Qt::Key_End) << 21;
    }

    // Within a game field the arrow keys move as on its 7 x 7 grid, never out
    // of the field and never ticking; Space then ticks where the focus is.
    void arrowKeysFollowTheGrid()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);

        FormFixture fixture;
        focusByKeyboard(FormFixture::numberBox(3, from));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(FormFixture::numberBox(3, to)));
        QCOMPARE(Form1->Tips[3].countInPlay(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(FormFixture::numberBox(3, to)->Checked());
        QVERIFY(Form1->Tips[3].contains(to));
    }

    void mnemonics_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");

        QTest::newRow("Alt+A") << "Form1"
                               << "Button1"
                               << "&Auslosung starten" << int(Qt::Key_A);
        QTest::newRow("Alt+N") << "Form1"
                               << "Button2"
                               << "&Neustart" << int(Qt::Key_N);
        QTest::newRow("Alt+S") << "Form1"
                               << "Button3"
                               << "&Statistik" << int(Qt::Key_S);
        QTest::newRow("Alt+B") << "Form1"
                               << "Button4"
                               << "&Beenden" << int(Qt::Key_B);
        QTest::newRow("Alt+E") << "Form1"
                               << "CheckBox1"
                               << "&Ergebnisnachricht" << int(Qt::Key_E);
        QTest::newRow("Alt+L") << "Form1"
                               << "Button8" << QString::fromUtf8("Spiel über &längere Zeit") << int(Qt::Key_L);
        QTest::newRow("Alt+M") << "Form1"
                               << "Button6"
                               << "&mal starten" << int(Qt::Key_M);
        QTest::newRow("Alt+R") << "Form1"
                               << "Button7"
                               << "Abb&rechen" << int(Qt::Key_R);
        QTest::newRow("Alt+K") << "Form1"
                               << "Label4"
                               << "&Kontostand" << int(Qt::Key_K);
        QTest::newRow("Alt+4") << "Form1"
                               << "GroupBox4"
                               << " Spiel &4 " << int(Qt::Key_4);
        QTest::newRow("Alt+Z") << "Form2"
                               << "Button1" << QString::fromUtf8("Statistik und Konto &zurücksetzen") << int(Qt::Key_Z);
    }

    // Every caption keeps its text with one letter underlined, no two alike
    // in a window, and Alt with that letter reaches its control.
    void mnemonics()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(int, key);

        FormFixture fixture;
        Form1->Button8->triggerClick();
        if (window == QLatin1String("Form2"))
            Form1->Button3->triggerClick();
        TForm *form = windowNamed(window);
        QWidget *target = form->findComponentAs<QWidget>(control);
        QVERIFY(target);
        const auto captionOf = [](const QWidget *w) {
            if (auto *button = qobject_cast<const QAbstractButton *>(w))
                return button->text();
            if (auto *group = qobject_cast<const QGroupBox *>(w))
                return group->title();
            return qobject_cast<const TLabel *>(w)->Caption();
        };
        QCOMPARE(captionOf(target), caption);
        // No other caption of the window underlines the same letter.
        const QChar letter = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toLower();
        for (QWidget *other : form->findChildren<QWidget *>()) {
            if (other == target
                || (!qobject_cast<QAbstractButton *>(other) && !qobject_cast<QGroupBox *>(other)
                    && !qobject_cast<TLabel *>(other)))
                continue;
            const QString text = captionOf(other);
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size())
                QVERIFY2(text.at(amp + 1).toLower() != letter, qPrintable(other->objectName()));
        }

        focusByKeyboard(window == QLatin1String("Form2") ? static_cast<QWidget *>(Form2->Button1)
                                                         : static_cast<QWidget *>(Form1->Button2));
        QSignalSpy clicked(qobject_cast<QAbstractButton *>(target), &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        if (auto *label = qobject_cast<QLabel *>(target)) {
            QCOMPARE(QApplication::focusWidget(), label->buddy());
        } else if (qobject_cast<QGroupBox *>(target)) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(FormFixture::numberBox(4, 1)));
        } else {
            QTRY_COMPARE(clicked.size(), 1);
        }
    }

    // A draw locks the game fields; the focus in one of them goes on to the
    // next control that can take it, as Tab would take it, instead of nowhere.
    void focusLeavesALockedField_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("first field") << 1;
        QTest::newRow("last field") << FieldCount;
    }

    void focusLeavesALockedField()
    {
        QFETCH(int, field);
        FormFixture fixture;
        fixture.tickSixEverywhere();
        focusByKeyboard(FormFixture::numberBox(field, 7));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!FormFixture::gameField(field)->isEnabled());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus, "nothing has the focus after the draw");
        QCOMPARE(focus->window(), static_cast<QWidget *>(Form1));
        QVERIFY(focus->isEnabled());
        QVERIFY(focus->focusPolicy() & Qt::TabFocus);
    }

    void ringColourStandsOut_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("ring");

        QTest::newRow("the windows' blue") << QColor(0, 82, 164) << QColor(Qt::white);
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("a dialog's grey") << QColor(239, 239, 239) << QColor(Qt::black);
        QTest::newRow("a light green") << QColor(0, 200, 0) << QColor(Qt::black);
    }

    void ringColourStandsOut()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, ring);
        QCOMPARE(FocusRing::colourOn(background), ring);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
