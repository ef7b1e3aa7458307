// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The second start and the running copy's listener. The second start hands its token only
// to a listener of the player's own, and returns in bounded time and memory whatever the
// other end does; the listener answers only a whole request, takes over a killed copy's
// socket, and brings the window in front (a box, the statistics window) forward, out of
// its minimised state too. The windows' own state is checked, not a window manager's.

#include "fileprobes.h"
#include "startup/activation.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray Request = QByteArrayLiteral("kugra: nach vorn\n");
// Short, so that the cases that must give up do so quickly.
constexpr int Patience = 800;

sockaddr_un addressOf(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return address;
}

int boundSocket(const QByteArray &path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        qFatal("cannot bind %s", path.constData());
    return socket;
}

// What the other end sends before it hangs up, while this thread runs the event loop.
QByteArray answerTo(int socket)
{
    QByteArray answer;
    for (int waited = 0; waited < 4 * AnswerMilliseconds; waited += 10) {
        char buffer[64];
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN))
            break;
        if (got > 0)
            answer.append(buffer, got);
        else
            QTest::qWait(10);
    }
    return answer;
}

enum class Behaviour {
    AnswersAfterTheToken, // as the game does
    AnswersAtOnce,        // "ok" before it has read anything
    Silent,
    Trickling,  // one byte now and then, never a line
    Flooding,   // a flood with no line end
    SlowAnswer, // "ok\n" a byte at a time: each in time for a read, the whole too late
};

// Whom the listener runs as: the player, or another user, who may share the player's group.
enum class Peer { Player, AnotherUser, AnotherUserOfThePlayersGroup };

// Another program listening on the channel, in a child process that runs as `peer` from
// its listen() on (which is whose credentials its connections carry). It reports what
// it received through a pipe when the second start has hung up.
class FakeListener {
public:
    FakeListener(const QByteArray &path, Behaviour behaviour, Peer peer = Peer::Player)
    {
        int report[2];
        int ready[2];
        if (::pipe(report) != 0 || ::pipe(ready) != 0)
            qFatal("pipe");
        const int socket = boundSocket(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(report[0]);
            ::close(ready[0]);
            const gid_t gid = peer == Peer::AnotherUser ? IntruderId : ::getegid();
            if (peer != Peer::Player
                && (::setresgid(gid, gid, gid) != 0 || ::setresuid(IntruderId, IntruderId, IntruderId) != 0))
                ::_exit(2);
            if (::listen(socket, 4) != 0 || ::write(ready[1], "r", 1) != 1)
                ::_exit(3);
            ::close(ready[1]);
            serve(socket, behaviour, report[1]);
            ::_exit(0);
        }
        ::close(socket);
        ::close(report[1]);
        ::close(ready[1]);
        char listening = 0;
        if (::read(ready[0], &listening, 1) != 1)
            qFatal("the listener did not start");
        ::close(ready[0]);
        m_report = report[0];
    }
    ~FakeListener()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_report);
    }
    FakeListener(const FakeListener &) = delete;
    FakeListener &operator=(const FakeListener &) = delete;

    // Whether the listener is still at it: the second start gave up before it did.
    bool stillRunning() const { return ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    QByteArray received() const
    {
        QByteArray bytes;
        char buffer[256];
        pollfd entry{m_report, POLLIN, 0};
        while (::poll(&entry, 1, 10 * 1000) == 1) {
            const ssize_t got = ::read(m_report, buffer, sizeof buffer);
            if (got <= 0)
                break;
            bytes.append(buffer, got);
        }
        return bytes;
    }

private:
    static void serve(int socket, Behaviour behaviour, int report)
    {
        const int connection = ::accept(socket, nullptr, nullptr);
        if (connection < 0)
            return;
        if (behaviour == Behaviour::AnswersAtOnce && ::send(connection, "ok\n", 3, MSG_NOSIGNAL) != 3)
            return;
        QByteArray received;
        char buffer[256];
        // A whole request is two lines; the second start may also hang up early.
        while (received.count('\n') < 2) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, got);
        }
        if (::write(report, received.constData(), std::size_t(received.size())) < 0)
            return;
        ::close(report);
        switch (behaviour) {
        case Behaviour::AnswersAfterTheToken:
            if (::send(connection, "ok\n", 3, MSG_NOSIGNAL) != 3)
                return;
            break;
        case Behaviour::AnswersAtOnce: break;
        case Behaviour::Silent: ::sleep(30); break;
        case Behaviour::Trickling:
            for (int i = 0; i < 150 && ::send(connection, "o", 1, MSG_NOSIGNAL) == 1; ++i)
                ::usleep(200 * 1000);
            break;
        case Behaviour::Flooding: {
            const QByteArray flood(1 << 20, 'x');
            for (int i = 0; i < 256; ++i) {
                if (::send(connection, flood.constData(), std::size_t(flood.size()), MSG_NOSIGNAL) < 0)
                    break;
            }
            ::sleep(30);
            break;
        }
        case Behaviour::SlowAnswer:
            for (const char byte : QByteArrayView("ok\n")) {
                ::usleep(Patience * 3 / 4 * 1000);
                if (::send(connection, &byte, 1, MSG_NOSIGNAL) != 1)
                    break;
            }
            break;
        }
        ::sleep(1);
    }

    pid_t m_pid = -1;
    int m_report = -1;
};

// A request made from another thread, while this one runs the listener's event loop.
bool askWhileListening(const QString &channel, const StartTokens &tokens)
{
    std::atomic<int> result{-1};
    std::thread asking([&] { result = askRunningCopyToComeForward(channel, tokens, AnswerMilliseconds) ? 1 : 0; });
    for (int waited = 0; result == -1 && waited < 4 * AnswerMilliseconds; waited += 10)
        QTest::qWait(10);
    asking.join();
    return result == 1;
}

} // namespace

class TestSecondStart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_channel = m_folder->filePath(QStringLiteral("game.socket"));
    }
    void cleanup() { m_folder.reset(); }

    void secondStartAgainstOtherListeners_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<bool>("comesForward");
        // What the listener received; "*" for the request with the token.
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("the player's game")
            << Behaviour::AnswersAfterTheToken << Peer::Player << true << QByteArray("*");
        QTest::newRow("another user's listener")
            << Behaviour::AnswersAtOnce << Peer::AnotherUser << false << QByteArray();
        QTest::newRow("another user's listener, answering after the token")
            << Behaviour::AnswersAfterTheToken << Peer::AnotherUser << false << QByteArray();
        QTest::newRow("listener of another user in the player's group")
            << Behaviour::AnswersAfterTheToken << Peer::AnotherUserOfThePlayersGroup << false << QByteArray();
        QTest::newRow("silent") << Behaviour::Silent << Peer::Player << false << QByteArray("*");
        QTest::newRow("trickling") << Behaviour::Trickling << Peer::Player << false << QByteArray("*");
        QTest::newRow("flooding") << Behaviour::Flooding << Peer::Player << false << QByteArray("*");
        QTest::newRow("answering too slowly") << Behaviour::SlowAnswer << Peer::Player << false << QByteArray("*");
    }
    void secondStartAgainstOtherListeners()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(Peer, peer);
        QFETCH(bool, comesForward);
        QFETCH(QByteArray, received);
        if (peer != Peer::Player && ::geteuid() != 0)
            QSKIP("needs a second user, which only root can be");
        const StartTokens tokens{QByteArray(), QByteArray("kugra-start_TIME42")};
        const FakeListener listener(QFile::encodeName(m_channel), behaviour, peer);
        const long peakBefore = peakResidentKilobytes();
        QCOMPARE(askRunningCopyToComeForward(m_channel, tokens, Patience), comesForward);
        QVERIFY2(peakResidentKilobytes() - peakBefore < 16 * 1024, "the answer was read without a limit");
        if (behaviour != Behaviour::AnswersAfterTheToken && behaviour != Behaviour::AnswersAtOnce)
            QVERIFY2(listener.stillRunning(), "the second start waited for the listener to give up");
        QCOMPARE(listener.received(), received == "*" ? Request + tokens.x11 + '\n' : received);
    }

    // One token goes on: the one of the window system the desktop handed out.
    void tokenHandedOn_data()
    {
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("X11") << QByteArray() << QByteArray("abc_TIME7") << QByteArray("abc_TIME7");
        QTest::newRow("Wayland") << QByteArray("wl-token") << QByteArray("abc_TIME7") << QByteArray("wl-token");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray();
    }
    void tokenHandedOn()
    {
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, sent);
        const FakeListener listener(QFile::encodeName(m_channel), Behaviour::AnswersAfterTheToken);
        QVERIFY(askRunningCopyToComeForward(m_channel, StartTokens{wayland, x11}, Patience));
        QCOMPARE(listener.received(), Request + sent + '\n');
    }

    void nobodyListening()
    {
        QVERIFY(!askRunningCopyToComeForward(m_channel, StartTokens{}, Patience));
        ::close(boundSocket(QFile::encodeName(m_channel))); // a killed copy's socket
        QVERIFY(!askRunningCopyToComeForward(m_channel, StartTokens{}, Patience));
    }

    // The running copy answers only once both lines are in, and not what is no request.
    void listenerAnswersOnlyAWholeRequest()
    {
        QWidget window;
        window.show();
        const ActivationListener listener(m_channel, &window);
        QVERIFY(listener.listening());
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(QFile::encodeName(m_channel));
        QVERIFY(::connect(client, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        QCOMPARE(::send(client, Request.constData(), std::size_t(Request.size()), 0), ssize_t(Request.size()));
        QTest::qWait(300);
        char answer[8];
        QCOMPARE(::recv(client, answer, sizeof answer, MSG_DONTWAIT), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
        QCOMPARE(::send(client, "token\n", 6, 0), ssize_t(6));
        QCOMPARE(answerTo(client), QByteArray("ok\n"));
        ::close(client);

        const int stranger = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(::connect(stranger, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        QCOMPARE(::send(stranger, "hello\nthere\n", 12, 0), ssize_t(12));
        QCOMPARE(answerTo(stranger), QByteArray()); // hung up without an answer
        ::close(stranger);
    }

    // The socket is the player's alone, and even where it were opened up (a folder or an
    // umask gone wrong), a request from another user moves no window and gets no answer.
    void listenerHearsOnlyThePlayer()
    {
        if (::geteuid() != 0)
            QSKIP("needs a second user, which only root can be");
        QWidget window;
        window.show();
        const ActivationListener listener(m_channel, &window);
        QVERIFY(listener.listening());
        const QByteArray path = QFile::encodeName(m_channel);
        struct stat socketStatus;
        QVERIFY(::stat(path.constData(), &socketStatus) == 0);
        QCOMPARE(socketStatus.st_mode & 077, mode_t(0));
        QVERIFY(::chmod(path.constData(), 0666) == 0 && ::chmod(QFile::encodeName(m_folder->path()), 0755) == 0);
        int report[2];
        QVERIFY(::pipe(report) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Another user, who keeps the player's group.
            if (::setresuid(IntruderId, IntruderId, IntruderId) != 0)
                ::_exit(2);
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(path);
            if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
                ::_exit(3);
            const QByteArray request = Request + "token\n";
            if (::send(socket, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) != request.size())
                ::_exit(4);
            char answer[8];
            const ssize_t got = ::recv(socket, answer, sizeof answer, 0);
            const char heard = got > 0 ? 'y' : 'n';
            ::_exit(::write(report[1], &heard, 1) == 1 ? 0 : 5);
        }
        ::close(report[1]);
        char heard = 0;
        for (int waited = 0; waited < 4 * AnswerMilliseconds; waited += 10) {
            pollfd entry{report[0], POLLIN, 0};
            if (::poll(&entry, 1, 0) == 1)
                break;
            QTest::qWait(10);
        }
        QCOMPARE(::read(report[0], &heard, 1), ssize_t(1));
        ::close(report[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(heard, 'n');
    }

    // A killed copy leaves its socket behind; the next copy listens there all the same,
    // and removes its own when it ends.
    void staleSocketIsReplaced()
    {
        ::close(boundSocket(QFile::encodeName(m_channel)));
        QWidget window;
        window.show();
        {
            const ActivationListener listener(m_channel, &window);
            QVERIFY(listener.listening());
            QVERIFY(askWhileListening(m_channel, StartTokens{}));
        }
        QVERIFY(!QFileInfo::exists(m_channel));
    }

    void windowInFrontComesForward_data()
    {
        QTest::addColumn<QString>("inFront");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("main window") << "main" << false;
        QTest::newRow("minimised main window") << "main" << true;
        QTest::newRow("statistics window") << "statistics" << false;
        QTest::newRow("statistics window, main minimised") << "statistics" << true;
        QTest::newRow("message box") << "box" << false;
        // As the reset's question is asked from the statistics window.
        QTest::newRow("question over the statistics window") << "question" << false;
    }
    void windowInFrontComesForward()
    {
        QFETCH(QString, inFront);
        QFETCH(bool, minimised);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDialog statistics(&window);
        QMessageBox box(&window);
        box.setText(QStringLiteral("Hinweis"));
        QMessageBox question(&statistics);
        question.setText(QStringLiteral("Zurücksetzen?"));
        QWidget *expected = &window;
        if (inFront == QLatin1String("statistics")) {
            statistics.show();
            expected = &statistics;
        } else if (inFront == QLatin1String("box")) {
            box.open();
            expected = &box;
        } else if (inFront == QLatin1String("question")) {
            statistics.show();
            question.open();
            expected = &question;
        }
        // Another program's window has the focus.
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        if (minimised)
            window.showMinimized();
        const ActivationListener listener(m_channel, &window);
        QVERIFY(askWhileListening(m_channel, StartTokens{}));
        QTRY_COMPARE(QApplication::activeWindow(), expected);
        QVERIFY(!window.isMinimized());
        QVERIFY(!(window.windowHandle()->windowState() & Qt::WindowMinimized));
        QVERIFY(expected->isVisible());
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_channel;
};

QTEST_MAIN(TestSecondStart)
#include "test_secondstart.moc"
