// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The arithmetic of the scale that fits, the reasons of a failed start and the
// watch on a display that never answers, without a screen: the real-window
// tests and check_commandline.sh show them at work.

#include "startup/displayfailure.h"
#include "startup/screenfit.h"
#include "startup/silentdisplay.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr QSize MainWindowClient(1004, 482);

// A display's socket that takes connections and either answers every request
// with a byte or never says a word.
class DisplaySocket {
public:
    DisplaySocket(const QString &path, bool answering) : m_answering(answering)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(m_fd, 4) != 0)
            qFatal("cannot listen at %s", name.constData());
        m_thread = std::thread([this] {
            for (int client; (client = ::accept(m_fd, nullptr, nullptr)) >= 0;) {
                char request[12];
                if (m_answering && ::read(client, request, sizeof request) > 0)
                    (void)!::write(client, "\1", 1);
                m_clients.push_back(client);
            }
        });
    }
    ~DisplaySocket()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        m_thread.join();
        ::close(m_fd);
        for (const int client : m_clients)
            ::close(client);
    }
    DisplaySocket(const DisplaySocket &) = delete;
    DisplaySocket &operator=(const DisplaySocket &) = delete;

private:
    bool m_answering;
    int m_fd = -1;
    std::vector<int> m_clients;
    std::thread m_thread;
};

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void fittingScale_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("scale");

        QTest::newRow("1366 x 768 at 1.25 fits") << QSize(1366, 768) << 1.25 << 1.25;
        QTest::newRow("1366 x 768 at 1.5: the width limits") << QSize(1366, 768) << 1.5 << 1.33;
        QTest::newRow("1920 x 1080 at 1.75 fits") << QSize(1920, 1080) << 1.75 << 1.75;
        QTest::newRow("1920 x 1080 at 2: the width limits") << QSize(1920, 1080) << 2.0 << 1.88;
        QTest::newRow("2560 x 1440 at 2 fits") << QSize(2560, 1440) << 2.0 << 2.0;
        QTest::newRow("below a panel: the height limits") << QSize(1920, 600) << 2.0 << 1.13;
        QTest::newRow("window and frame exactly") << QSize(1020, 530) << 1.0 << 1.0;
        QTest::newRow("a pixel short") << QSize(1019, 530) << 1.0 << 0.99;
    }

    void fittingScale()
    {
        QFETCH(QSize, available);
        QFETCH(double, requested);
        QFETCH(double, scale);
        QCOMPARE(::fittingScale(MainWindowClient, available, requested), scale);
    }

    void withScreenFactor_data()
    {
        QTest::addColumn<QString>("factors");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("result");

        QTest::newRow("nothing set") << QString() << QStringLiteral("screen") << QStringLiteral("screen=0.9");
        QTest::newRow("replaces the screen's entry, keeps the others")
            << QStringLiteral("HDMI-1=2;DP-1=1.5") << QStringLiteral("DP-1") << QStringLiteral("HDMI-1=2;DP-1=0.9");
        QTest::newRow("a longer name is another screen")
            << QStringLiteral("DP-10=2") << QStringLiteral("DP-1") << QStringLiteral("DP-10=2;DP-1=0.9");
    }

    void withScreenFactor()
    {
        QFETCH(QString, factors);
        QFETCH(QString, screen);
        QFETCH(QString, result);
        QCOMPARE(::withScreenFactor(factors, screen, 0.9), result);
        QCOMPARE(::screenFactorIn(result, screen), 0.9);
    }

    void screenFactorIn_data()
    {
        QTest::addColumn<QString>("factors");
        QTest::addColumn<double>("factor");
        QTest::newRow("named") << QStringLiteral("a=1.5;screen=2") << 2.0;
        QTest::newRow("not named") << QStringLiteral("a=1.5") << 0.0;
        QTest::newRow("not a number") << QStringLiteral("screen=zwei") << 0.0;
        QTest::newRow("by position only") << QStringLiteral("1.5;2") << 0.0;
    }

    void screenFactorIn()
    {
        QFETCH(QString, factors);
        QFETCH(double, factor);
        QCOMPARE(::screenFactorIn(factors, QStringLiteral("screen")), factor);
    }

    // A start that outlasts the watch's patience is ended only where the display
    // Qt connects to does not answer a connection of the watch's own either.
    void silentDisplayWatch_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::newRow("answers: a slow start goes on") << true;
        QTest::newRow("silent: the start ends") << false;
    }

    void silentDisplayWatch()
    {
        QFETCH(bool, answering);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("wayland-test"));
        const DisplaySocket socket(path, answering);
        qputenv("QT_QPA_PLATFORM", "wayland");
        qputenv("WAYLAND_DISPLAY", path.toLocal8Bit());
        std::atomic<bool> reported = false;
        QStringList reasons;
        {
            using namespace std::chrono_literals;
            SilentDisplayWatch watch(
                [&](const QStringList &given) {
                    reasons = given;
                    reported = true;
                },
                10ms, 300ms);
            // The watch's patience and one probe's timeout, with room to spare.
            QTest::qWait(800);
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("WAYLAND_DISPLAY");
        QCOMPARE(bool(reported), !answering);
        if (!answering)
            QCOMPARE(reasons,
                     QStringList{QStringLiteral("Wayland: der Compositor unter \u201E%1\u201C (WAYLAND_DISPLAY) "
                                                "antwortet nicht.")
                                     .arg(path)});
    }

    void displayFailureReasons_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QStringList>("qtMessages");
        QTest::addColumn<QStringList>("reasons");

        const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"");
        const QString notLoaded = QStringLiteral(
            "Could not load the Qt platform plugin \"%1\" in \"\" even though it was found.");
        QTest::newRow("no display at all")
            << QByteArray() << QByteArray() << QStringList{notLoaded.arg("xcb")}
            << QStringList{QStringLiteral("Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt; das Spiel braucht eine "
                                          "laufende X11- oder Wayland-Sitzung.")};
        QTest::newRow("both tried, in Qt's order")
            << QByteArray(":9") << QByteArray("wayland-1")
            << QStringList{QStringLiteral("Failed to create wl_display"), notLoaded.arg("wayland"),
                           QStringLiteral("could not connect to display :9"), notLoaded.arg("xcb")}
            << QStringList{
                   QStringLiteral(
                       "Wayland: kein Wayland-Compositor unter \u201Ewayland-1\u201C (WAYLAND_DISPLAY) erreichbar."),
                   QStringLiteral("X11: die Anzeige \u201E:9\u201C (DISPLAY) ist nicht erreichbar.")};
        QTest::newRow("an EGL Wayland plugin missing")
            << QByteArray() << QByteArray("wayland-1") << QStringList{notFound.arg("wayland-egl")}
            << QStringList{QStringLiteral("Wayland: das Qt-Plattformmodul \u201Ewayland-egl\u201C fehlt; es kommt mit "
                                          "dem Paket \u201Eqt6-wayland\u201C.")};
        QTest::newRow("an unknown plugin")
            << QByteArray(":0") << QByteArray() << QStringList{notFound.arg("foo")}
            << QStringList{QStringLiteral("Das Qt-Plattformmodul \u201Efoo\u201C fehlt.")};
        QTest::newRow("Qt said nothing of its plugins")
            << QByteArray(":0") << QByteArray() << QStringList()
            << QStringList{QStringLiteral("Das Spiel braucht eine laufende X11- oder Wayland-Sitzung (DISPLAY oder "
                                          "WAYLAND_DISPLAY).")};
    }

    void displayFailureReasons()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QStringList, qtMessages);
        QFETCH(QStringList, reasons);
        // The offscreen platform of the test run counts as not chosen here.
        qunsetenv("QT_QPA_PLATFORM");
        display.isEmpty() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", display);
        waylandDisplay.isEmpty() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", waylandDisplay);
        QCOMPARE(::displayFailureReasons(qtMessages), reasons);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

QTEST_GUILESS_MAIN(TestScreenFit)
#include "test_screenfit.moc"
