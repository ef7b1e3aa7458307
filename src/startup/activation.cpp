// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation.h"

#include "x11activation.h"

#include "platform/rtl/systemcalls.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView RequestText = "kugra: nach vorn\n";
constexpr QByteArrayView DoneText = "ok\n";
// Time enough for a running copy that is busy in a long game, which answers
// between its plays, and short enough for a player waiting on a hung copy.
constexpr int AnswerMilliseconds = 5000;
// Longer requests are no requests of ours.
constexpr qsizetype LongestRequest = 4096;

// False where the path does not fit into a socket address.
bool socketAddress(const QByteArray &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

bool sendAll(int socket, QByteArrayView data)
{
    while (!data.isEmpty()) {
        // A peer that has gone makes this fail, instead of ending the program with SIGPIPE.
        const ssize_t sent = retrying(
            [&] { return ::send(socket, data.data(), static_cast<std::size_t>(data.size()), MSG_NOSIGNAL); });
        if (sent <= 0)
            return false;
        data = data.sliced(sent);
    }
    return true;
}

// One request on its way in: two lines, then the answer and the end.
class Request : public QObject {
public:
    template<typename Answer>
    Request(int socket, QObject *parent, Answer answer)
        : QObject(parent), m_socket(socket), m_notifier(new QSocketNotifier(socket, QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, [this, answer] { readSome(answer); });
    }

    ~Request() override { ::close(m_socket); }

private:
    template<typename Answer>
    void readSome(const Answer &answer)
    {
        char buffer[1024];
        const ssize_t got = retrying([&] { return ::recv(m_socket, buffer, sizeof buffer, 0); });
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got > 0)
            m_received.append(buffer, got);
        // Gone, failed, or more than a request: ended without an answer.
        if (got <= 0 || m_received.size() > LongestRequest) {
            end();
            return;
        }
        if (m_received.count('\n') < 2)
            return;
        const QList<QByteArray> lines = m_received.split('\n');
        if (lines.value(0) + '\n' == RequestText) {
            answer(lines.value(1));
            sendAll(m_socket, DoneText);
        }
        end();
    }

    void end()
    {
        m_notifier->setEnabled(false);
        deleteLater();
    }

    int m_socket;
    QSocketNotifier *m_notifier;
    QByteArray m_received;
};

QWidget *windowInFront(QWidget *mainWindow)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // The statistics window is a dialog window of the main one, which waits behind it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != mainWindow && window->isVisible() && window->windowHandle() && mainWindow->windowHandle()
            && window->windowHandle()->transientParent() == mainWindow->windowHandle())
            return window;
    }
    return mainWindow;
}

void bringForward(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QString activationChannel(const QByteArray &lockKey)
{
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(lockKey, QCryptographicHash::Sha256).toHex().left(32));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kugra-") + key);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kugra-%1-%2").arg(::getuid()).arg(key));
}

StartTokens StartTokens::fromEnvironment()
{
    return {qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
}

void StartTokens::restoreEnvironment() const
{
    if (!wayland.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", wayland);
    if (!x11.isEmpty())
        qputenv("DESKTOP_STARTUP_ID", x11);
}

bool askRunningCopyToComeForward(const QString &channel, const StartTokens &tokens)
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(channel), address))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });
    // Each step, the connection too where the listener's queue is full, waits
    // this long at most.
    const timeval patience{AnswerMilliseconds / 1000, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    if (retrying([&] { return ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address); }) != 0)
        return false;
    // One token goes on: the one of the window system the running copy is on
    // is the one the desktop has handed out.
    if (!sendAll(socket, RequestText)
        || !sendAll(socket, (tokens.wayland.isEmpty() ? tokens.x11 : tokens.wayland) + '\n'))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        char buffer[64];
        const ssize_t got = retrying([&] { return ::recv(socket, buffer, sizeof buffer, 0); });
        if (got <= 0)
            break;
        answer.append(buffer, got);
    }
    return answer == DoneText;
}

ActivationListener::ActivationListener(const QString &channel, QWidget *mainWindow)
    : m_path(QFile::encodeName(channel)), m_mainWindow(mainWindow)
{
    sockaddr_un address;
    if (!socketAddress(m_path, address))
        return;
    // Only the holder of the save file's lock gets here, so a socket left at
    // the name belongs to a copy that has ended without removing it.
    ::unlink(m_path.constData());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return;
    // Connecting takes the right to write to the socket: the user's alone from
    // its first moment on.
    const mode_t previousMask = ::umask(0077);
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(previousMask);
    if (!bound || ::listen(socket, SOMAXCONN) != 0) {
        ::close(socket);
        return;
    }
    m_socket = socket;
    m_notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ActivationListener::answer);
}

ActivationListener::~ActivationListener()
{
    if (m_socket < 0)
        return;
    delete m_notifier;
    ::close(m_socket);
    ::unlink(m_path.constData());
}

bool ActivationListener::listening() const
{
    return m_socket >= 0;
}

void ActivationListener::answer()
{
    for (;;) {
        const int connection = retrying(
            [&] { return ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); });
        if (connection < 0)
            return;
        new Request(connection, this, [this](const QByteArray &token) { comeForward(token); });
    }
}

void ActivationListener::comeForward(const QByteArray &token)
{
    if (!m_mainWindow)
        return;
    // Qt's Wayland windows take the activation token from here when they ask
    // to be activated.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    QWidget *front = windowInFront(m_mainWindow);
    if (front != m_mainWindow)
        bringForward(m_mainWindow);
    bringForward(front);
    activateAsTheUserAsked(front->windowHandle(), token);
}
