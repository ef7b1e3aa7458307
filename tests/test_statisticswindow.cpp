// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"
#include "statisticstextcases.h"

#include "platform/rtl/floattext.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

using namespace StatisticsTextCases;

const QString ResetQuestion = QStringLiteral(
    "Wollen Sie wirklich die gesamte Spielstatistik inklusive Ihrem Konto zurücksetzen?");
const QString AuthorHint = QStringLiteral("Autor dieses Programms");

const QByteArray TenDrawsSave = saveFileBytes(900, TenDraws);

// "Statistik", clicked as the player does.
void openStatistics()
{
    Form1->Button3->click();
}

// The widgets that the tab key visits inside a window, in order.
QList<QWidget *> tabOrder(QWidget *window)
{
    QList<QWidget *> order;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    }
    return order;
}

} // namespace

class TestStatisticsWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { m_separator = decimalSeparator(); }
    void cleanup() { setDecimalSeparator(m_separator); }

    void design()
    {
        FormFixture fixture;
        QVERIFY(Form2);
        QVERIFY2(!Form2->isVisible(), "created hidden at start-up");

        QCOMPARE(Form2->windowTitle(), QStringLiteral("Spielstatistik"));
        QCOMPARE(Form2->size(), QSize(237, 309));
        QCOMPARE(Form2->minimumSize(), QSize(237, 309));
        QCOMPARE(Form2->maximumSize(), QSize(237, 309));
        QCOMPARE(Form2->palette().color(QPalette::Window), QColor(0, 82, 164));
        QVERIFY(Form2->autoFillBackground());
        for (QWidget *control :
             std::initializer_list<QWidget *>{Form2, Form2->Label1, Form2->Label2, Form2->Label3, Form2->Button1}) {
            QCOMPARE(control->font().family(), QStringLiteral("Liberation Sans Narrow"));
            QCOMPARE(control->font().pixelSize(), 11);
        }

        QCOMPARE(Form2->Label1->geometry(), QRect(16, 16, 103, 221));
        QCOMPARE(Form2->Label1->Caption(),
                 QStringLiteral("Konto:\r\n\r\nVersuche (in Feldern):\r\n\r\n0 Richtige:\r\n\r\n"
                                "1 Richtiger:\r\n\r\n2 Richtige:\r\n\r\n3 Richtige:\r\n\r\n"
                                "4 Richtige:\r\n\r\n5 Richtige:\r\n\r\n6 Richtige:"));

        QCOMPARE(Form2->Label2->pos(), QPoint(128, 16));
        QVERIFY(Form2->Label2->AutoSize());
        QVERIFY(Form2->Label2->Caption().isEmpty());

        QCOMPARE(Form2->Button1->geometry(), QRect(40, 248, 169, 25));
        // Alt+Z: only an underline more than the caption.
        QCOMPARE(Form2->Button1->text(), QStringLiteral("Statistik und Konto &zurücksetzen"));
        // The rows take the focus too, for screen readers; the button has the first focus.
        QCOMPARE(tabOrder(Form2), (QList<QWidget *>{Form2->Label1, Form2->Button1}));
        QCOMPARE(Form2->focusWidget(), static_cast<QWidget *>(Form2->Button1));

        QCOMPARE(Form2->Label3->geometry(), QRect(16, 285, 120, 13));
        QVERIFY(!Form2->Label3->Caption().isEmpty());
        // The credit line is the only control with a hint, and hints never pop up.
        QCOMPARE(Form2->Label3->statusTip(), AuthorHint);
        for (QWidget *control :
             std::initializer_list<QWidget *>{Form2, Form2->Label1, Form2->Label2, Form2->Label3, Form2->Button1}) {
            QVERIFY(control->toolTip().isEmpty());
            if (control != Form2->Label3)
                QVERIFY(control->statusTip().isEmpty());
        }

        // In the window's font the designed texts fit their controls, unclipped.
        for (QWidget *control : std::initializer_list<QWidget *>{Form2->Label1, Form2->Label3, Form2->Button1}) {
            QVERIFY2(control->sizeHint().width() <= control->width(), qPrintable(control->objectName()));
            QVERIFY2(control->sizeHint().height() <= control->height(), qPrintable(control->objectName()));
        }

        // Found by name like every designed control.
        QCOMPARE(Form2->findComponent(QStringLiteral("label2")), Form2->Label2);
        QCOMPARE(Form2->findComponent(QStringLiteral("BUTTON1")), Form2->Button1);
    }

    // Shown without a modal loop, the main window disabled meanwhile; closing hides the
    // same object again, and the next showing leaves it where the player put it.
    void openAndClose()
    {
        FormFixture fixture;
        const QPointer<TForm2> created = Form2;

        openStatistics();
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        QVERIFY(Form2->isEnabled());
        QCOMPARE(Form2->Label2->Caption(), freshValues());
        QCOMPARE(Form2->Label2->pos(), QPoint(128, 16));
        QCOMPARE(Form2->Label2->size(), Form2->Label2->sizeHint());
        QVERIFY(QTest::qWaitForWindowExposed(Form2));

        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint offCentre = Form2->frameGeometry().center() - screen.center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "first showing is centred on the screen");

        const QPoint moved = Form2->pos() + QPoint(-70, 45);
        Form2->move(moved);
        QCOMPARE(Form2->pos(), moved);

        Form2->close();
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form2, created.data());

        // A snapshot: rebuilt from the current values only when shown again.
        Form1->Balance = -110;
        QCOMPARE(Form2->Label2->Caption(), freshValues());
        openStatistics();
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(Form2, created.data());
        QCOMPARE(Form2->pos(), moved);
        QCOMPARE(Form2->Label2->Caption(), entries({"-110 €", "0", "0", "0", "0", "0", "0", "0", "0"}));
    }

    void values_data() { StatisticsTextCases::addRows(); }
    void values()
    {
        QFETCH(qint32, balance);
        QFETCH(Counters, counters);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);

        FormFixture fixture;
        setDecimalSeparator(separator);
        Form1->Balance = balance;
        Form1->Statistics = statisticsOf(counters);
        openStatistics();
        QCOMPARE(Form2->Label2->Caption(), expected);
        QVERIFY2(Form2->Label2->geometry().right() < Form2->width(), "a value cut off at the window's edge");
    }

    // After 10^12 draws the counts of 0 and 1 hits lie far past 32 bits. The window shows
    // every value whole, growing for them and back again, the seven shares add up to
    // 100 % (up to rounding each to four places), and the save loads back as it was.
    void trillionDraws()
    {
        QByteArray saved;
        {
            FormFixture fixture;
            setDecimalSeparator(u',');
            Form1->Statistics = statisticsOf(TrillionDraws);
            openStatistics();
            const QString shown = Form2->Label2->Caption();
            QCOMPARE(shown, entries(QStringList{"1000 €", "6000000000000"} + TrillionDrawsShown));
            QCOMPARE(Form2->Label2->size(), Form2->Label2->sizeHint());
            QVERIFY2(Form2->Label2->geometry().right() < Form2->width(), "a value cut off at the window's edge");
            QCOMPARE(Form2->height(), 309);

            double sum = 0;
            const QRegularExpression share(QStringLiteral("\\(([0-9,]+) %\\)"));
            for (const QRegularExpressionMatch &match : share.globalMatch(shown))
                sum += match.captured(1).replace(u',', u'.').toDouble();
            QVERIFY2(qAbs(sum - 100) <= 7 * 0.00005, qPrintable(QString::number(sum, 'f', 6)));

            Form2->close();
            Form1->Statistics = GameStatistics();
            openStatistics();
            QCOMPARE(Form2->width(), 237);
            Form2->close();

            Form1->Statistics = statisticsOf(TrillionDraws);
            Form1->Button5->triggerClick();
            saved = readBytes(QStringLiteral("Save.dat"));
            QCOMPARE(saved, saveFileBytes(1000, TrillionDraws));
        }
        FormFixture again(&saved);
        QCOMPARE(again.texts(DialogKind::Error), QStringList());
        QCOMPARE(countersOf(Form1->Statistics), TrillionDraws);
    }

    void resetDeclined()
    {
        FormFixture fixture(&TenDrawsSave);
        openStatistics();
        const QString shown = Form2->Label2->Caption();

        fixture.confirmAnswer = false;
        Form2->Button1->click();

        QCOMPARE(fixture.dialogs.size(), size_t(1));
        QCOMPARE(fixture.dialogs[0].kind, DialogKind::Confirmation);
        QCOMPARE(fixture.dialogs[0].caption, QStringLiteral("Bestätigung"));
        QCOMPARE(fixture.dialogs[0].text, ResetQuestion);
        QCOMPARE(Form1->Balance, 900);
        QCOMPARE(countersOf(Form1->Statistics), TenDraws);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("900 €"));
        QCOMPARE(Form2->Label2->Caption(), shown);
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), TenDrawsSave);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
    }

    void resetConfirmed()
    {
        FormFixture fixture(&TenDrawsSave);
        openStatistics();
        fixture.confirmAnswer = true;
        Form2->Button1->click();

        QCOMPARE(fixture.texts(DialogKind::Confirmation), QStringList{ResetQuestion});
        QCOMPARE(fixture.texts(DialogKind::Error), QStringList());
        QVERIFY2(!QFile::exists(QStringLiteral("Save.dat")), "erased, and not written again");
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(countersOf(Form1->Statistics), ZeroCounters);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("1000 €"));
        QCOMPARE(Form2->Label2->Caption(), freshValues());
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
    }

    void resetFails_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("error");
        // Also what a second reset straight after the first finds.
        QTest::newRow("no save file") << false << QStringLiteral("Datei nicht gefunden.");
        QTest::newRow("read-only save file") << true << QStringLiteral("Dateizugriff verweigert.");
    }
    void resetFails()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, error);

        FormFixture fixture(&TenDrawsSave);
        const QString name = QStringLiteral("Save.dat");
        if (readOnly)
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else
            QVERIFY(QFile::remove(name));
        openStatistics();
        const QString shown = Form2->Label2->Caption();

        fixture.confirmAnswer = true;
        Form2->Button1->click();

        QCOMPARE(fixture.texts(DialogKind::Confirmation), QStringList{ResetQuestion});
        QCOMPARE(fixture.texts(DialogKind::Error), QStringList{error});
        QCOMPARE(fixture.dialogs.back().caption, QStringLiteral("Kugra: 6 aus 49"));
        QCOMPARE(Form1->Balance, 900);
        QCOMPARE(countersOf(Form1->Statistics), TenDraws);
        QCOMPARE(Form1->Edit1->text(), QStringLiteral("900 €"));
        QCOMPARE(Form2->Label2->Caption(), shown);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        if (readOnly)
            QCOMPARE(readBytes(name), TenDrawsSave);
    }

    // The credit block lasts until the next start, whatever the balance becomes.
    void resetKeepsCreditBlock()
    {
        const QByteArray deepInDebt = saveFileBytes(-10001, {3, 18, 0, 0, 0, 0, 0, 0});
        FormFixture fixture(&deepInDebt);
        fixture.tickSixEverywhere();
        Form1->Button1->click();
        QVERIFY(Form1->CreditBlocked);
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 3u);

        openStatistics();
        fixture.confirmAnswer = true;
        Form2->Button1->click();
        QCOMPARE(Form1->Balance, 1000);
        QVERIFY(Form1->CreditBlocked);
        Form2->close();
        QVERIFY(Form1->isEnabled());

        Form1->Button1->click();
        QVERIFY2(QFile::exists(QStringLiteral("Save.dat")), "the draw's handler ran and saved");
        QCOMPARE(Form1->Statistics[GameStatistics::DrawsPlayed], 0u);
        QCOMPARE(Form1->Balance, 1000);
        QCOMPARE(fixture.texts(DialogKind::Error), QStringList());
    }

    // The process cannot change its own system locale, so this checks that the
    // announcement of a change makes the program read the separator again.
    void localeChangeRereadsSeparator()
    {
        FormFixture fixture;
        const QString systemPoint = QLocale::system().decimalPoint();
        const QChar expected = systemPoint.isEmpty() ? QChar(u'.') : systemPoint.front();

        setDecimalSeparator(u'x');
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(decimalSeparator(), expected);

        Form1->Balance = 900;
        Form1->Statistics = statisticsOf(TenDraws);
        openStatistics();
        QVERIFY2(Form2->Label2->Caption().contains(QStringLiteral("25 (41") + expected + QStringLiteral("6667 %)")),
                 qPrintable(Form2->Label2->Caption()));
    }

    // The pointer is moved through the window system, straight to the statistics window:
    // the offscreen platform has no stacking order and would give a move by cursor
    // position (QTest::mouseMove on a widget) to the main window underneath.
    void creditLineHint()
    {
        FormFixture fixture;
        openStatistics();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QVERIFY(Form1->StatusBar1->simpleText().isEmpty());
        QWindow *window = Form2->windowHandle();
        const auto pointAt = [](QWidget *control, QPoint inControl) { return control->mapTo(Form2, inControl); };
        const auto moveTo = [window](QPoint point) {
            QTest::mouseMove(window, point);
            Application->idle();
        };

        moveTo(pointAt(Form2->Label3, Form2->Label3->rect().center()));
        QCOMPARE(Form1->StatusBar1->simpleText(), AuthorHint);
        // Nothing else in the window has a hint, nor has the window itself.
        moveTo(pointAt(Form2->Label1, Form2->Label1->rect().center()));
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
        moveTo(pointAt(Form2->Label3, QPoint(3, 3)));
        QCOMPARE(Form1->StatusBar1->simpleText(), AuthorHint);
        moveTo(QPoint(5, Form2->height() - 3));
        QCOMPARE(Form1->StatusBar1->simpleText(), QString());
    }

    void mainWindowClose_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("saved") << false;
        QTest::newRow("save fails") << true;
    }
    // The main window's FormClose saves, and only a successful save closes the
    // statistics too. No close request reaches it while the statistics window is
    // open (see closeRefusedWhileDisabled), so its handler is run directly here.
    void mainWindowClose()
    {
        QFETCH(bool, saveFails);

        FormFixture fixture;
        if (saveFails)
            QVERIFY(QDir().mkdir(QStringLiteral("Save.dat")));
        openStatistics();
        TCloseAction action = caHide;
        QCOMPARE(Application->guard([&] { Form1->FormClose(Form1, action); }), !saveFails);

        QCOMPARE(fixture.texts(DialogKind::Error).size(), saveFails ? 1 : 0);
        QCOMPARE(Form2->isVisible(), saveFails);
        QCOMPARE(Form1->isEnabled(), !saveFails);
        if (!saveFails)
            QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(1000, ZeroCounters));
    }

    void closeRefusedWhileDisabled_data()
    {
        QTest::addColumn<bool>("fromWindowSystem");
        QTest::newRow("close box, Alt+F4 or another program") << true;
        QTest::newRow("close from code") << false;
    }
    // While the statistics window is open the main window takes no input, a
    // close request included: nothing is saved, nothing closes, nothing ends.
    // Once the statistics window is closed, the same request closes as ever.
    void closeRefusedWhileDisabled()
    {
        QFETCH(bool, fromWindowSystem);

        FormFixture fixture;
        openStatistics();
        const auto requestClose = [&] {
            if (fromWindowSystem)
                Form1->windowHandle()->close();
            else
                Form1->close();
        };
        requestClose();
        QVERIFY(!QFile::exists(QStringLiteral("Save.dat")));
        QVERIFY(Form1->isVisible());
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        QVERIFY(!Application->terminated());

        Form2->close();
        requestClose();
        QVERIFY(Application->terminated());
        QCOMPARE(readBytes(QStringLiteral("Save.dat")), saveFileBytes(1000, ZeroCounters));
    }

    // Escape closes the statistics window as its close box does: the main
    // window takes input again. In the reset's question it still answers "Nein".
    void escapeClosesTheWindow()
    {
        FormFixture fixture;
        openStatistics();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QTest::keyClick(Form2->Button1, Qt::Key_Escape);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isEnabled());
        QVERIFY(fixture.dialogs.empty());

        // Escape in the main window with the long-run panel hidden closes nothing.
        QTest::keyClick(Form1->Button1, Qt::Key_Escape);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Application->terminated());
    }

    // However the statistics window closes, the main window's focus is back on
    // the control that had it before "Statistik", not on its first control.
    void focusComesBack_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("closing");
        for (const QString &control : {QStringLiteral("C_3_4_5"), QStringLiteral("CheckBox1")}) {
            for (const QString &closing :
                 {QStringLiteral("Escape"), QStringLiteral("close box"), QStringLiteral("code")})
                QTest::addRow("%s, %s", qPrintable(control), qPrintable(closing)) << control << closing;
        }
    }
    void focusComesBack()
    {
        QFETCH(QString, control);
        QFETCH(QString, closing);
        FormFixture fixture;
        auto *focused = Form1->findComponentAs<QWidget>(control);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        focused->setFocus(Qt::TabFocusReason);
        QVERIFY(focused->hasFocus());
        // As Alt+S's handler does, which leaves the focus where it was.
        Form1->Button3->triggerClick();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        if (closing == QLatin1String("Escape"))
            QTest::keyClick(Form2->Button1, Qt::Key_Escape);
        else if (closing == QLatin1String("close box"))
            Form2->windowHandle()->close();
        else
            Form2->close();
        QVERIFY(!Form2->isVisible());
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // A click on the waiting main window brings the statistics window forward,
    // with the keyboard focus on its button, so Space or Return work there at once.
    void clickOnTheDisabledMainWindowFocusesStatistics()
    {
        FormFixture fixture;
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        openStatistics();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        Form1->activateWindow();
        QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form2->Button1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(fixture.texts(DialogKind::Confirmation).size(), 1);
    }

private:
    QChar m_separator;
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statisticswindow.moc"
