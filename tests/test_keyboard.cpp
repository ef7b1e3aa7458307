// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Working the windows by keyboard: Return presses the focused button, and a
// ring that stands out from the blue window shows where the focus is, except
// on the invisible bonus field.

#include "formfixture.h"

#include "platform/controls/focusring.h"

#include <QImage>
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
        QTest::newRow("Return on a button") << "Form1" << "Button8" << int(Qt::Key_Return) << none << true;
        QTest::newRow("keypad Enter on a button") << "Form1" << "Button8" << int(Qt::Key_Enter) << keypad << true;
        QTest::newRow("Ctrl+Return on a button") << "Form1" << "Button8" << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                                 << false;
        QTest::newRow("Return on the statistics window's button") << "Form2" << "Button1" << int(Qt::Key_Return) << none
                                                                  << true;
        // A check box is no push button: Return leaves it alone.
        QTest::newRow("Return on a number box") << "Form1" << "C_1_1_1" << int(Qt::Key_Return) << none << false;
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
