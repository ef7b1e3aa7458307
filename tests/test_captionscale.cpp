// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every caption of the main window's check boxes whole at every scale factor
// from 1 to 2 in steps of 0.01, which holds every factor the screen fit can
// choose there. Qt takes QT_SCALE_FACTOR once per process, so the test runs
// itself once per factor, offscreen, side by side.
//
// With KUGRA_TEST_CAPTION_FACTOR set it is that one run, at the factor and on
// the platform of its environment: tests/realwindow/scaling.sh runs it so in a
// real X window, whose pixels it takes from the X server.

#include "testsupport.h"

#include "Unit1.h"
#include "platform/controls/application.h"
#include "startup/screenfit.h"

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr char ChildFactor[] = "KUGRA_TEST_CAPTION_FACTOR";
constexpr QSize MainWindowClient(1004, 482);
// The number boxes stand this far apart: a caption may not reach the next box.
constexpr int ColumnStep = 35;

QString factorText(int hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 2);
}

// Text pixels stand out from the window's blue; its shades (the group boxes'
// panels) do not.
bool isInk(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
        + std::abs(qBlue(pixel) - qBlue(background))
        > 60;
}

// The columns of a box's caption in a grab of the whole window, as a picture of
// which pixels are ink, from the caption's start to a column step further.
QVector<bool> captionInk(const QImage &window, const QRect &deviceArea)
{
    const QRgb background = window.pixel(0, 0);
    QVector<bool> ink;
    for (int x = deviceArea.left(); x <= deviceArea.right(); ++x)
        for (int y = deviceArea.top(); y <= deviceArea.bottom(); ++y)
            ink << (x < window.width() && y < window.height() && isInk(window.pixel(x, y), background));
    return ink;
}

// The window's pixels: offscreen as Qt paints them, elsewhere as the display
// shows them once the window has been painted anew.
QImage shownPixels(QWidget *window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return window->grab().toImage();
    window->repaint();
    QTest::qWait(300);
    return window->screen()->grabWindow(window->winId()).toImage();
}

// The child: the main window at the factor of the environment. Prints one line
// a cut caption; exits with 1 where it found any.
int checkCaptionsAtThisFactor()
{
    const TemporaryWorkingDirectory directory;
    TApplication::initialize();
    Application->createForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 100;
    const double ratio = Form1->devicePixelRatioF();
    const QList<TCheckBox *> boxes = Form1->findChildren<TCheckBox *>();

    struct Caption {
        TCheckBox *box;
        QRect deviceArea;
        int room;
    };
    std::vector<Caption> captions;
    for (TCheckBox *box : boxes) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QPoint topLeft = box->mapTo(Form1, room.topLeft());
        // From the caption's first device pixel to a column step on from the box's right edge.
        const QRect area(QPoint(int(std::floor(topLeft.x() * ratio)), int(std::floor(topLeft.y() * ratio))),
                         QPoint(int(std::ceil((topLeft.x() + room.width() + ColumnStep) * ratio)),
                                int(std::ceil((topLeft.y() + room.height()) * ratio)) - 1));
        captions.push_back({box, area, room.width()});
    }
    const QImage shown = shownPixels(Form1);
    // The same captions with room to spare: what each looks like uncut.
    std::vector<int> widths;
    for (const Caption &caption : captions) {
        widths.push_back(caption.box->width());
        caption.box->resize(std::max(caption.box->width() + ColumnStep, 2 * ColumnStep), caption.box->height());
    }
    const QImage uncut = shownPixels(Form1);

    int cut = 0;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const Caption &caption = captions[i];
        // Measured with the font as drawn: its advance in device pixels against the room in device pixels.
        const double textPixels =
            QFontMetricsF(caption.box->font()).size(Qt::TextShowMnemonic, caption.box->text()).width() * ratio;
        const bool fits = textPixels <= caption.room * ratio;
        const bool whole = captionInk(shown, caption.deviceArea) == captionInk(uncut, caption.deviceArea);
        if (!fits || !whole) {
            std::printf("%s \"%s\": text %.2f device pixels, room %.2f (box %d wide)%s\n",
                        qPrintable(caption.box->objectName()), qPrintable(caption.box->text()), textPixels,
                        caption.room * ratio, widths[i], whole ? "" : ", its pixels cut");
            ++cut;
        }
    }
    std::fflush(stdout);
    Application->destroyForms();
    Form1 = nullptr;
    return cut == 0 ? 0 : 1;
}

} // namespace

class TestCaptionScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A few factors at a time: each is a process with the whole window.
        constexpr std::size_t SideBySide = 8;
        std::vector<std::unique_ptr<QProcess>> running;
        auto finish = [this](QProcess &child) {
            QVERIFY(child.waitForFinished(120000));
            m_results[child.property("hundredths").toInt()] = {
                child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
                QString::fromLocal8Bit(child.readAll())};
        };
        for (int hundredths = 100; hundredths <= 200; ++hundredths) {
            if (running.size() == SideBySide) {
                finish(*running.front());
                running.erase(running.begin());
            }
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(ChildFactor), QStringLiteral("1"));
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), factorText(hundredths));
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            child->setProcessEnvironment(environment);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->setProperty("hundredths", hundredths);
            child->start(QCoreApplication::applicationFilePath(), QStringList());
            running.push_back(std::move(child));
        }
        for (const auto &child : running)
            finish(*child);
    }

    void captionsWhole_data()
    {
        QTest::addColumn<int>("hundredths");
        // The factors the screen fit picks on the common screens that do not fit
        // the window at the desktop's factor, named after them.
        QMap<int, QString> fitted;
        for (const QSize screen : {QSize(1366, 768), QSize(1440, 900), QSize(1600, 900), QSize(1920, 1080)}) {
            for (const double requested : {1.5, 1.75, 2.0}) {
                const double scale = fittingScale(MainWindowClient, screen, requested);
                if (scale < requested)
                    fitted.insert(int(std::lround(scale * 100)),
                                  QStringLiteral(", fitted to %1 x %2 at %3")
                                      .arg(screen.width())
                                      .arg(screen.height())
                                      .arg(requested));
            }
        }
        for (int hundredths = 100; hundredths <= 200; ++hundredths)
            QTest::addRow("%s%s", qPrintable(factorText(hundredths)), qPrintable(fitted.value(hundredths)))
                << hundredths;
    }

    void captionsWhole()
    {
        QFETCH(int, hundredths);
        const Result result = m_results.value(hundredths, {-1, QStringLiteral("not run")});
        if (result.exitCode != 0)
            qWarning("%s", qPrintable(result.output));
        QCOMPARE(result.exitCode, 0);
    }

private:
    struct Result {
        int exitCode;
        QString output;
    };
    QMap<int, Result> m_results;
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ChildFactor))
        return checkCaptionsAtThisFactor();
    TestCaptionScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_captionscale.moc"
