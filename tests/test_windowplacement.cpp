// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the windows and boxes appear: inside the screen's available area,
// the question's text beside its icon, and the statistics window as a dialog
// window of the main window that still runs without a modal loop. That the
// boxes are centred on the screen shows only with a real X server (the
// offscreen platform reports frames that X11 does not know before mapping):
// the real-window test checks it.

#include "formfixture.h"

#include "platform/controls/placement.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

const QString ResetQuestion = QStringLiteral(
    "Wollen Sie wirklich die gesamte Spielstatistik inklusive Ihrem Konto zurücksetzen?");

// Shows the confirmation for real, hands it to inspect once it is on the
// screen, then closes it with Escape.
void showConfirmation(const QString &text, const std::function<void(QMessageBox *)> &inspect)
{
    setDialogResponder(nullptr);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && QTest::qWaitForWindowExposed(box)) {
            inspect(box);
            inspected = true;
        }
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!confirmYesNo(QStringLiteral("Bestätigung"), text));
    QVERIFY2(inspected, "the box was not shown");
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void centredTopLeft_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");

        QTest::newRow("fits") << QSize(300, 200) << QRect(0, 0, 800, 600) << QPoint(250, 200);
        QTest::newRow("fits below a panel") << QSize(1012, 516) << QRect(0, 40, 1920, 1040) << QPoint(454, 302);
        // 1920 x 1080 at a scale factor of 2: the main window is wider than the screen.
        QTest::newRow("too wide") << QSize(1012, 516) << QRect(0, 0, 960, 540) << QPoint(0, 12);
        QTest::newRow("too wide and too high") << QSize(1200, 700) << QRect(0, 0, 960, 540) << QPoint(0, 0);
        QTest::newRow("too wide on a second screen")
            << QSize(2000, 500) << QRect(1920, 0, 1280, 1024) << QPoint(1920, 262);
    }

    void centredTopLeft()
    {
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QCOMPARE(::centredTopLeft(frame, available), topLeft);
    }

    void confirmationTextBesideItsIcon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("the reset question") << ResetQuestion;
        QTest::newRow("a short question") << QStringLiteral("Wirklich?");
        QTest::newRow("a long text") << QString(ResetQuestion + QLatin1Char(' ')).repeated(4).trimmed();
    }

    // The text starts right beside the icon and takes the width it needs, up
    // to half the screen, so it has no more lines than that width requires.
    void confirmationTextBesideItsIcon()
    {
        QFETCH(QString, text);

        FormFixture fixture;
        showConfirmation(text, [&](QMessageBox *box) {
            const auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(icon && label);
            const int gap = label->geometry().left() - icon->geometry().right();
            QVERIFY2(gap > 0 && gap <= 24, qPrintable(QStringLiteral("gap %1").arg(gap)));

            const int half = availableArea().width() / 2;
            const int unwrapped = label->fontMetrics().horizontalAdvance(text);
            QVERIFY(label->width() <= half);
            QVERIFY2(label->width() >= std::min(unwrapped, half) - 2,
                     qPrintable(QStringLiteral("%1 pixels wide for %2").arg(label->width()).arg(unwrapped)));
            const int lines = label->height() / label->fontMetrics().lineSpacing();
            if (unwrapped <= half)
                QCOMPARE(lines, 1);
            else
                QVERIFY(lines <= unwrapped / half + 2);
        });
    }

    // Shown without a modal loop, as before, but as a dialog window of the
    // main window that keeps its title bar buttons, every time it opens.
    void statisticsWindowBelongsToTheMainWindow()
    {
        FormFixture fixture;
        for (int opening = 1; opening <= 2; ++opening) {
            Form1->Button3->triggerClick();
            QVERIFY(QTest::qWaitForWindowExposed(Form2));
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(Form2->windowModality(), Qt::NonModal);
            QCOMPARE(Form2->windowType(), Qt::Dialog);
            const Qt::WindowFlags buttons = Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
            QCOMPARE(Form2->windowFlags() & buttons, buttons);
            QCOMPARE(Form2->windowHandle()->transientParent(), Form1->windowHandle());
            QVERIFY(!Form1->windowHandle()->transientParent());
            QVERIFY(!Form1->isEnabled());
            Form2->close();
            QVERIFY(!Form2->isVisible());
            QVERIFY(Form1->isEnabled());
        }
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_windowplacement.moc"
