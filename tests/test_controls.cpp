// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The platform layer's controls, with the semantics the windows rely on:
// check boxes that fire OnClick on every real change, buttons whose click runs
// from code whatever their state, the error box's text, look-up by name in any
// letter case, labels with CR line breaks, the gauge's range, the status bar
// hints and the Escape key.

#include "formfixture.h"

#include "platform/controls/application.h"
#include "platform/controls/button.h"
#include "platform/controls/checkbox.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/gauge.h"
#include "platform/controls/groupbox.h"
#include "platform/controls/hinttracker.h"
#include "platform/controls/label.h"
#include "platform/controls/statusbar.h"
#include "platform/rtl/exceptions.h"

#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A window of hand-made controls: a hinted group with an unhinted box, a
// hinted button, an unhinted label and the status bar that shows the hints.
struct HintedWindow {
    HintedWindow()
    {
        window.resize(300, 200);
        group->setStatusTip(QStringLiteral("Gruppe"));
        group->setGeometry(10, 10, 120, 80);
        box->setGeometry(10, 20, 60, 20);
        button->setStatusTip(QStringLiteral("Knopf"));
        button->setGeometry(150, 10, 80, 25);
        label->setGeometry(150, 60, 80, 20);
    }

    QWidget window;
    TGroupBox *group = new TGroupBox(&window);
    TCheckBox *box = new TCheckBox(group);
    TButton *button = new TButton(&window);
    TLabel *label = new TLabel(&window);
    TStatusBar *statusBar = new TStatusBar(&window);
};

// A window holding one check box, for clicks as the player makes them. The
// box's text is part of what a click hits, so it always has one.
struct OneBoxWindow {
    explicit OneBoxWindow(const QString &text = QStringLiteral("7"))
    {
        window.resize(100, 50);
        box->setText(text);
        box->setGeometry(10, 10, 60, 20);
    }

    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    TCheckBox *box = new TCheckBox(&window);
};

// Moves the pointer onto a point of the control through the window system,
// then lets the application be idle, as its loop is once the move is handled.
// QCursor::setPos does nothing when the pointer is there already, so it first
// goes one pixel beside it, still over the same control.
void movePointerOnto(QWidget *control, QPoint point = QPoint())
{
    if (point.isNull())
        point = control->rect().center();
    QTest::mouseMove(control, point + QPoint(1, 0));
    QTest::mouseMove(control, point);
    Application->idle();
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private:
    std::vector<DialogRequest> m_dialogs;

    QStringList errorTexts() const
    {
        QStringList texts;
        for (const DialogRequest &request : m_dialogs) {
            if (request.kind == DialogKind::Error)
                texts << request.text;
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        TApplication::initialize();
        Application->Title = QStringLiteral("Kugra: 6 aus 49");
    }

    // Every box is recorded instead of shown; FormFixture sets its own
    // responder and clears it when it ends, so each test sets this one anew.
    void init()
    {
        m_dialogs.clear();
        setDialogResponder([this](const DialogRequest &request) {
            m_dialogs.push_back(request);
            return false;
        });
    }

    void cleanup() { setDialogResponder(nullptr); }

    // --- TCheckBox -------------------------------------------------------

    void checkBoxFiresOnEveryRealChange_data()
    {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QList<bool>>("seen");

        QTest::newRow("tick") << false << true << QList<bool>{true};
        QTest::newRow("untick") << true << false << QList<bool>{false};
        QTest::newRow("tick a ticked box") << true << true << QList<bool>{};
        QTest::newRow("untick an unticked box") << false << false << QList<bool>{};
    }

    void checkBoxFiresOnEveryRealChange()
    {
        QFETCH(bool, initial);
        QFETCH(bool, set);
        QFETCH(QList<bool>, seen);

        TCheckBox box;
        box.setChecked(initial);
        QList<bool> states;
        box.OnClick = [&](TObject *sender) {
            QCOMPARE(sender, &box);
            states << box.Checked();
        };
        box.setChecked(set);
        // Synchronously: the handler has run before setChecked returned.
        QCOMPARE(states, seen);
        QCOMPARE(box.Checked(), set);
    }

    void checkBoxFiresOnUserClick()
    {
        OneBoxWindow window(QStringLiteral("10"));
        TCheckBox *box = window.box;
        QList<bool> states;
        box->OnClick = [&](TObject *) { states << box->Checked(); };
        QVERIFY(window.show());

        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(states, QList<bool>{true});
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(states, (QList<bool>{true, false}));
    }

    // The draws lock the game fields; "Neustart" and the credit label still set boxes from code.
    void checkBoxFiresInDisabledGroupWhenSetFromCode()
    {
        TGroupBox group;
        auto *box = new TCheckBox(&group);
        group.setEnabled(false);
        QVERIFY(!box->isEnabled());
        int fired = 0;
        box->OnClick = [&](TObject *) { ++fired; };

        box->setChecked(true);
        QCOMPARE(fired, 1);
        box->setChecked(false);
        QCOMPARE(fired, 2);
    }

    // The refusal of a seventh number: the handler unticks the box it was called for,
    // which re-enters the handler once with the box unticked, and the box ends unticked.
    void checkBoxRefusalReentersOnce_data()
    {
        QTest::addColumn<bool>("byUser");
        QTest::newRow("from code") << false;
        QTest::newRow("user click") << true;
    }

    void checkBoxRefusalReentersOnce()
    {
        QFETCH(bool, byUser);

        OneBoxWindow window;
        TCheckBox *box = window.box;
        QList<bool> states;
        int depth = 0, deepest = 0;
        box->OnClick = [&](TObject *) {
            ++depth;
            deepest = std::max(deepest, depth);
            states << box->Checked();
            if (box->Checked())
                box->setChecked(false);
            --depth;
        };
        if (byUser) {
            QVERIFY(window.show());
            QTest::mouseClick(box, Qt::LeftButton);
        } else {
            box->setChecked(true);
        }
        QCOMPARE(states, (QList<bool>{true, false}));
        QCOMPARE(deepest, 2);
        QVERIFY(!box->Checked());
    }

    // Set from code, the handler runs as a plain call: its exception reaches the
    // code that set the state, and the state stays changed. A user's click ends
    // in the error box instead.
    void checkBoxHandlerExceptionFromCodeReachesTheCaller()
    {
        TCheckBox box;
        box.OnClick = [](TObject *) { throw EConvertError::notAnInteger(QStringLiteral("x")); };
        QVERIFY_THROWS_EXCEPTION(EConvertError, box.setChecked(true));
        QVERIFY(box.Checked());
        QVERIFY(m_dialogs.empty());
    }

    void checkBoxHandlerExceptionOnUserClickGoesToTheErrorBox()
    {
        OneBoxWindow window;
        TCheckBox *box = window.box;
        box->OnClick = [](TObject *) { throw EInOutError(32); };
        QVERIFY(window.show());

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->Checked());
        QCOMPARE(errorTexts(), QStringList{QStringLiteral("E/A-Fehler 32.")});
    }

    // --- TButton ---------------------------------------------------------

    void buttonClickFromCodeRunsWhateverItsState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("hidden") << QStringLiteral("hidden");
        QTest::newRow("disabled") << QStringLiteral("disabled");
        QTest::newRow("in a disabled window") << QStringLiteral("window disabled");
        QTest::newRow("in a hidden window") << QStringLiteral("window hidden");
    }

    void buttonClickFromCodeRunsWhateverItsState()
    {
        QFETCH(QString, state);

        QWidget window;
        auto *button = new TButton(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (state == QLatin1String("hidden"))
            button->hide();
        else if (state == QLatin1String("disabled"))
            button->setEnabled(false);
        else if (state == QLatin1String("window disabled"))
            window.setEnabled(false);
        else
            window.hide();

        int ran = 0;
        TObject *seenSender = nullptr;
        button->OnClick = [&](TObject *sender) {
            ++ran;
            seenSender = sender;
        };
        button->triggerClick();
        QCOMPARE(ran, 1);
        QCOMPARE(seenSender, button);
    }

    void buttonClickWithoutHandlerDoesNothing()
    {
        TButton button;
        button.triggerClick();
        QVERIFY(m_dialogs.empty());
    }

    // triggerClick() from code: the handler's exception reaches the caller, which is how a
    // failed save leaves the draw or the close that triggered it.
    void buttonClickFromCodeLetsTheExceptionThrough()
    {
        TButton button;
        bool after = false;
        button.OnClick = [&](TObject *) {
            throw EInOutError(5);
            after = true;
        };
        QVERIFY_THROWS_EXCEPTION(EInOutError, button.triggerClick());
        QVERIFY(!after);
        QVERIFY(m_dialogs.empty());
    }

    // A user's click: the exception ends in the error box, with the title as caption
    // and the full stop rule applied, and goes no further.
    void buttonUserClickShowsTheExceptionInTheErrorBox()
    {
        QWidget window;
        window.resize(120, 50);
        auto *button = new TButton(&window);
        button->setGeometry(10, 10, 80, 25);
        int ran = 0;
        button->OnClick = [&](TObject *) {
            ++ran;
            throw EInOutError(2);
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ran, 1);
        QCOMPARE(m_dialogs.size(), size_t(1));
        QCOMPARE(m_dialogs[0].kind, DialogKind::Error);
        QCOMPARE(m_dialogs[0].caption, QStringLiteral("Kugra: 6 aus 49"));
        QCOMPARE(m_dialogs[0].text, QStringLiteral("Datei nicht gefunden."));

        // The program goes on with the next event.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(ran, 2);
        QCOMPARE(errorTexts(),
                 (QStringList{QStringLiteral("Datei nicht gefunden."), QStringLiteral("Datei nicht gefunden.")}));
    }

    // --- the error box ---------------------------------------------------

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        QTest::newRow("letter") << QStringLiteral("Datei nicht gefunden") << QStringLiteral("Datei nicht gefunden.");
        QTest::newRow("digit") << QStringLiteral("E/A-Fehler 32") << QStringLiteral("E/A-Fehler 32.");
        QTest::newRow("quote, code 39") << QStringLiteral("'x'") << QStringLiteral("'x'");
        QTest::newRow("slash, code 47") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("full stop, code 46") << QStringLiteral("Schon fertig.") << QStringLiteral("Schon fertig.");
        QTest::newRow("exclamation, code 33") << QStringLiteral("Achtung!") << QStringLiteral("Achtung!");
        QTest::newRow("blank, code 32") << QStringLiteral("Ende ") << QStringLiteral("Ende ");
        QTest::newRow("comma, code 44") << QStringLiteral("eins,") << QStringLiteral("eins,");
        QTest::newRow("empty") << QString() << QString();
    }

    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(::errorBoxText(message), shown);
    }

    // --- look-up by name ---------------------------------------------------

    void findComponentIgnoresCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");

        QTest::newRow("game field, lower case") << QStringLiteral("groupbox1") << QStringLiteral("GroupBox1");
        QTest::newRow("game field, upper case") << QStringLiteral("GROUPBOX6") << QStringLiteral("GroupBox6");
        QTest::newRow("number box, lower case") << QStringLiteral("c_4_3_2") << QStringLiteral("C_4_3_2");
        QTest::newRow("number box, as built") << QStringLiteral("C_6_7_7") << QStringLiteral("C_6_7_7");
        QTest::newRow("control of the design") << QStringLiteral("bUTTON5") << QStringLiteral("Button5");
        QTest::newRow("no such field") << QStringLiteral("GroupBox7") << QString();
        QTest::newRow("no such box") << QStringLiteral("C_1_8_1") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void findComponentIgnoresCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);

        FormFixture fixture(nullptr, false);
        QObject *component = Form1->findComponent(name);
        if (found.isEmpty()) {
            QCOMPARE(component, nullptr);
        } else {
            QVERIFY(component);
            QCOMPARE(component->objectName(), found);
        }
    }

    // --- TLabel ------------------------------------------------------------

    void labelKeepsCaptionAndBreaksLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");

        QTest::newRow("CR") << QStringLiteral("Gezogene Zahlen:\r  1\r  2")
                            << QStringLiteral("Gezogene Zahlen:\n  1\n  2");
        QTest::newRow("CR LF") << QStringLiteral("erzielt: \r\n") << QStringLiteral("erzielt: \n");
        QTest::newRow("CR then CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("no break") << QStringLiteral("Kontostand") << QStringLiteral("Kontostand");
        QTest::newRow("empty") << QString() << QString();
    }

    void labelKeepsCaptionAndBreaksLines()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);

        TLabel label;
        label.setCaption(caption);
        QCOMPARE(label.Caption(), caption);
        QCOMPARE(label.text(), shown);
    }

    // An auto-sized label measures its caption in the font it shows it in, also
    // when the font comes after the caption, as the window's own does.
    void autoSizedLabelFollowsItsFont()
    {
        TLabel label;
        label.setCaption(QStringLiteral("Gezogene Zahlen:"));
        label.setAutoSize(true);
        QFont larger = label.font();
        larger.setPixelSize(3 * QFontInfo(larger).pixelSize());
        label.setFont(larger);
        QCOMPARE(label.size(), label.sizeHint());

        label.setAutoSize(false);
        const QSize fixed = label.size();
        label.setFont(QFont());
        QCOMPARE(label.size(), fixed);
    }

    // The credit label's click: once per click, and once for a double click.
    void labelClick_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("clicks");

        QTest::newRow("click") << QStringLiteral("click") << 1;
        QTest::newRow("double click") << QStringLiteral("double") << 1;
        QTest::newRow("right click") << QStringLiteral("right") << 0;
        QTest::newRow("released outside") << QStringLiteral("outside") << 0;
        QTest::newRow("release without press") << QStringLiteral("release") << 0;
    }

    void labelClick()
    {
        QFETCH(QString, gesture);
        QFETCH(int, clicks);

        QWidget window;
        window.resize(200, 60);
        auto *label = new TLabel(&window);
        label->setGeometry(10, 10, 120, 20);
        label->setCaption(QStringLiteral("© 2026 Die Kugra-Entwickler"));
        int fired = 0;
        label->OnClick = [&](TObject *sender) {
            QCOMPARE(sender, label);
            ++fired;
        };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        if (gesture == QLatin1String("click")) {
            QTest::mouseClick(label, Qt::LeftButton);
        } else if (gesture == QLatin1String("double")) {
            // What the window system sends for a double click.
            QTest::mousePress(label, Qt::LeftButton);
            QTest::mouseRelease(label, Qt::LeftButton);
            QTest::mouseDClick(label, Qt::LeftButton);
            QTest::mouseRelease(label, Qt::LeftButton);
        } else if (gesture == QLatin1String("right")) {
            QTest::mouseClick(label, Qt::RightButton);
        } else if (gesture == QLatin1String("outside")) {
            QTest::mousePress(label, Qt::LeftButton);
            QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 5));
        } else {
            QTest::mouseRelease(label, Qt::LeftButton);
        }
        QCOMPARE(fired, clicks);
    }

    // --- TGauge ------------------------------------------------------------

    void gaugeClamps_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("progress");

        QTest::newRow("lowest int") << INT_MIN << 0;
        QTest::newRow("below") << -1 << 0;
        QTest::newRow("start") << 0 << 0;
        QTest::newRow("inside") << 37 << 37;
        QTest::newRow("end") << 100 << 100;
        QTest::newRow("above") << 101 << 100;
        QTest::newRow("highest int") << INT_MAX << 100;
    }

    void gaugeClamps()
    {
        QFETCH(int, set);
        QFETCH(int, progress);

        TGauge gauge;
        QCOMPARE(gauge.Progress(), 0);
        QCOMPARE(gauge.minimum(), 0);
        QCOMPARE(gauge.maximum(), 100);
        gauge.setProgress(set);
        QCOMPARE(gauge.Progress(), progress);
        QCOMPARE(gauge.text(), QStringLiteral("%1%").arg(progress));
    }

    // --- HintTracker -------------------------------------------------------

    void hintOfTheControlUnderThePointer()
    {
        HintedWindow w;
        HintTracker tracker;
        tracker.setTarget(w.statusBar);

        tracker.pointerOver(w.box);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Gruppe")); // passed on by the group
        tracker.pointerOver(w.button);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Knopf"));
        tracker.pointerOver(w.label);
        QCOMPARE(w.statusBar->simpleText(), QString()); // nothing encloses a hint
        tracker.pointerOver(w.group);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Gruppe"));
        tracker.pointerOver(&w.window);
        QCOMPARE(w.statusBar->simpleText(), QString());
    }

    // Qt's own status tips leave the old text standing here.
    void movingOntoAControlWithoutHintClears()
    {
        HintedWindow w;
        HintTracker tracker;
        tracker.setTarget(w.statusBar);

        tracker.pointerOver(w.button);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Knopf"));
        tracker.pointerOver(w.label);
        QCOMPARE(w.statusBar->simpleText(), QString());
    }

    // The save's confirmation stays while the pointer moves within one control.
    void writtenTextStaysUntilThePointerChangesControl()
    {
        HintedWindow w;
        HintTracker tracker;
        tracker.setTarget(w.statusBar);
        const QString saved = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");

        tracker.pointerOver(w.button);
        w.statusBar->setSimpleText(saved);
        tracker.pointerOver(w.button);
        tracker.pointerOver(w.button);
        QCOMPARE(w.statusBar->simpleText(), saved);
        tracker.pointerOver(w.box);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Gruppe"));

        // Also when the next control has no hint: the text becomes empty.
        w.statusBar->setSimpleText(saved);
        tracker.pointerOver(w.label);
        QCOMPARE(w.statusBar->simpleText(), QString());
    }

    // The bar takes the hint when the hint changes, so the confirmation also
    // survives moves between controls that share a hint, or that have none.
    void writtenTextStaysWhileTheHintStaysTheSame()
    {
        HintedWindow w;
        auto *secondBox = new TCheckBox(w.group);
        auto *secondLabel = new TLabel(&w.window);
        HintTracker tracker;
        tracker.setTarget(w.statusBar);
        const QString saved = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");

        tracker.pointerOver(w.box);
        w.statusBar->setSimpleText(saved);
        tracker.pointerOver(secondBox);
        tracker.pointerOver(w.group);
        QCOMPARE(w.statusBar->simpleText(), saved);

        tracker.pointerOver(w.label);
        QCOMPARE(w.statusBar->simpleText(), QString());
        w.statusBar->setSimpleText(saved);
        tracker.pointerOver(secondLabel);
        tracker.pointerOver(&w.window);
        tracker.pointerOver(nullptr);
        QCOMPARE(w.statusBar->simpleText(), saved);
        tracker.pointerOver(w.button);
        QCOMPARE(w.statusBar->simpleText(), QStringLiteral("Knopf"));
    }

    // After a long-run play started with "mal starten", which has no hint, the
    // confirmation stays while the pointer moves about the panel.
    void confirmationAfterLongRunStaysOnThePanel()
    {
        FormFixture fixture;
        Form1->Button8->triggerClick();
        movePointerOnto(Form1->Button1);
        movePointerOnto(Form1->Button6);
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
        Form1->Button5->triggerClick();
        const QString saved = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");
        QCOMPARE(Form1->StatusBar1->simpleText(), saved);
        movePointerOnto(Form1->Button7);
        movePointerOnto(Form1->Gauge1);
        movePointerOnto(Form1->Label4);
        QCOMPARE(Form1->StatusBar1->simpleText(), saved);
        movePointerOnto(FormFixture::numberBox(4, 1));
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("Hier können Sie Ihre Zahlen auswählen"));
    }

    // The real path: moves of the pointer over the shown main window reach the
    // application's event filter and the status bar.
    void hintsFollowThePointerOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");

        const QString field = QStringLiteral("Hier können Sie Ihre Zahlen auswählen");
        QTest::newRow("number box 1 1 1") << QStringLiteral("C_1_1_1") << field;
        QTest::newRow("number box 6 7 7") << QStringLiteral("C_6_7_7") << field;
        QTest::newRow("game field frame") << QStringLiteral("GroupBox3") << field;
        QTest::newRow("Button4") << QStringLiteral("Button4") << QStringLiteral("Beendet dieses Programm");
        QTest::newRow("CheckBox1") << QStringLiteral(
            "CheckBox1") << QStringLiteral("Aktivieren, um eine Nachricht mit dem Ergebnis der Ziehung zu erhalten");
        QTest::newRow("Edit1") << QStringLiteral("Edit1") << QStringLiteral("Momentanes Guthaben");
        QTest::newRow("Label4") << QStringLiteral("Label4") << QString();
        QTest::newRow("Edit2") << QStringLiteral("Edit2") << QString();
    }

    void hintsFollowThePointerOverTheMainWindow()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);

        FormFixture fixture;
        auto *target = Form1->findComponentAs<QWidget>(control);
        QVERIFY(target);
        // Start from a control with another hint, so that a move that reached
        // nothing would leave that text standing.
        movePointerOnto(Form1->Button1);
        QCOMPARE(Form1->StatusBar1->simpleText(),
                 QStringLiteral("Kugrazahlen werden gezogen und mit Ihrem Tipp verglichen"));

        // A point of the control that none of its children covers (a game field's frame).
        const QPoint point = control.startsWith(QLatin1String("GroupBox")) ? QPoint(5, target->height() - 5)
                                                                           : target->rect().center();
        movePointerOnto(target, point);
        QCOMPARE(Form1->StatusBar1->simpleText(), hint);
    }

    // The same through the tracker's entry for the event filter: the receiver of a
    // move may be a parent of a disabled control; the hint is still the one under
    // the pointer. A locked game field shows its hint like an open one.
    void mouseMovedFindsTheControlUnderThePointer()
    {
        FormFixture fixture;
        TGroupBox *field = FormFixture::gameField(2);
        field->setEnabled(false);
        HintTracker &tracker = Application->hints();

        const QPoint overBox = FormFixture::numberBox(2, 10)->geometry().center(); // within the field
        QMouseEvent move(QEvent::MouseMove, QPointF(field->mapTo(Form1, overBox)), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        tracker.mouseMoved(Form1, &move);
        tracker.idle();
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("Hier können Sie Ihre Zahlen auswählen"));

        QMouseEvent overLabel(QEvent::MouseMove, QPointF(Form1->Label4->geometry().center()), QPointF(), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
        tracker.mouseMoved(Form1, &overLabel);
        tracker.idle();
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
    }

    // The hint follows the pointer only once the application is idle: a move
    // handled in a message pump (a long run's) or in a handler leaves the
    // status bar as it is, and the next idle moment takes the last position.
    void hintWaitsForIdle()
    {
        FormFixture fixture;
        movePointerOnto(Form1->Button1);
        const QString drawHint = QStringLiteral("Kugrazahlen werden gezogen und mit Ihrem Tipp verglichen");
        QCOMPARE(Form1->StatusBar1->simpleText(), drawHint);

        QTest::mouseMove(Form1->Button4, Form1->Button4->rect().center() + QPoint(1, 0));
        QTest::mouseMove(Form1->Button4);
        Application->processMessages();
        QCOMPARE(Form1->StatusBar1->simpleText(), drawHint);
        Application->idle();
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("Beendet dieses Programm"));
        // Idle again without a move changes nothing, so a text written meanwhile stays.
        Form1->Button5->triggerClick();
        Application->idle();
        QCOMPARE(Form1->StatusBar1->simpleText(), QStringLiteral("Konto und Statistik erfolgreich gespeichert."));
    }

    // --- Escape --------------------------------------------------------------

    void escapeClicksCancelWhilePanelShown_data()
    {
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("cancelled");

        QTest::newRow("panel shown, focus on Button1") << true << QStringLiteral("Button1") << true;
        QTest::newRow("panel shown, focus on Edit3") << true << QStringLiteral("Edit3") << true;
        QTest::newRow("panel shown, focus on a number box") << true << QStringLiteral("C_3_4_4") << true;
        QTest::newRow("panel hidden, focus on Button1") << false << QStringLiteral("Button1") << false;
        QTest::newRow("panel hidden, focus on a number box") << false << QStringLiteral("C_3_4_4") << false;
    }

    void escapeClicksCancelWhilePanelShown()
    {
        QFETCH(bool, panelShown);
        QFETCH(QString, focus);
        QFETCH(bool, cancelled);

        FormFixture fixture;
        if (panelShown)
            Form1->Button8->triggerClick();
        QCOMPARE(Form1->Panel1->isVisible(), panelShown);
        QVERIFY(!Form1->CancelRequested);

        // Sent to the control with the focus; unhandled there, it reaches the window.
        auto *target = Form1->findComponentAs<QWidget>(focus);
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(Form1->CancelRequested, cancelled);
        QVERIFY(fixture.dialogs.empty());
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
