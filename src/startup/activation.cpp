// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation.h"

#include "x11activation.h"

#include "platform/rtl/filelock.h"
#include "platform/rtl/systemcalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView RequestText = "kugra: nach vorn\n";
constexpr QByteArrayView DoneText = "ok\n";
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

// Whether the process at the other end of a connected socket runs as this player.
bool peerIsThePlayer(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials
        && credentials.uid == ::geteuid();
}

// One overall deadline for the whole question, however the other end spreads out its part.
class Deadline {
public:
    explicit Deadline(int milliseconds) : m_milliseconds(milliseconds) { m_timer.start(); }
    // Waits until the socket is ready for the events or the time is up; false then.
    bool wait(int socket, short events) const
    {
        for (;;) {
            const qint64 left = m_milliseconds - m_timer.elapsed();
            if (left <= 0)
                return false;
            pollfd entry{socket, events, 0};
            const int ready = ::poll(&entry, 1, int(left));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }
    // Sleeps a little, unless the time is up; false then.
    bool pause() const
    {
        const qint64 left = m_milliseconds - m_timer.elapsed();
        if (left <= 0)
            return false;
        ::usleep(useconds_t(std::min<qint64>(left, 10) * 1000));
        return true;
    }

private:
    QElapsedTimer m_timer;
    int m_milliseconds = 0;
};

bool sendBefore(const Deadline &deadline, int socket, QByteArrayView data)
{
    while (!data.isEmpty()) {
        if (!deadline.wait(socket, POLLOUT))
            return false;
        const ssize_t sent = retrying([&] {
            return ::send(socket, data.data(), static_cast<std::size_t>(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        });
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (sent <= 0)
            return false;
        data = data.sliced(sent);
    }
    return true;
}

// A listener whose queue is full refuses the connection for the moment.
bool connectBefore(const Deadline &deadline, int socket, const sockaddr_un &address)
{
    for (;;) {
        if (retrying([&] { return ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address); })
            == 0)
            return true;
        if (errno != EAGAIN || !deadline.pause())
            return false;
    }
}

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

void showRaised(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
}

} // namespace

QStringList activationChannels(const FileLock &lock)
{
    QStringList channels;
    if (lock.state() != FileLock::State::Held && lock.state() != FileLock::State::HeldByAnotherCopy)
        return channels;
    for (const QByteArray &key : lock.keys())
        channels << QFile::decodeName(lock.folder() + '/' + key + ".socket");
    return channels;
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

bool askRunningCopyToComeForward(const QString &channel, const StartTokens &tokens, int patience)
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(channel), address))
        return false;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });
    const Deadline deadline(patience);
    if (!connectBefore(deadline, socket, address))
        return false;
    // The start's token lets whoever gets it put a window in front of the player's:
    // it goes to no one but the player's own game.
    if (!peerIsThePlayer(socket))
        return false;
    // One token goes on: the one of the window system the running copy is on
    // is the one the desktop has handed out.
    if (!sendBefore(deadline, socket, RequestText)
        || !sendBefore(deadline, socket, (tokens.wayland.isEmpty() ? tokens.x11 : tokens.wayland) + '\n'))
        return false;
    // No more than the answer is read, so nothing the other end sends can make this grow.
    char answer[DoneText.size()];
    qsizetype got = 0;
    while (got < DoneText.size() && (got == 0 || answer[got - 1] != '\n')) {
        if (!deadline.wait(socket, POLLIN))
            return false;
        const ssize_t part = retrying(
            [&] { return ::recv(socket, answer + got, static_cast<std::size_t>(DoneText.size() - got), 0); });
        if (part < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (part <= 0)
            return false;
        got += part;
    }
    return QByteArrayView(answer, got) == DoneText;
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
        // Only the player's own starts may move the player's window.
        if (!peerIsThePlayer(connection)) {
            ::close(connection);
            continue;
        }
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
    // Only the window in front is asked to be active: a second request, for the
    // main window behind it, could reach the window manager last.
    QWidget *front = windowInFront(m_mainWindow);
    if (front != m_mainWindow)
        showRaised(m_mainWindow);
    showRaised(front);
    front->activateWindow();
    activateAsTheUserAsked(front->windowHandle(), token);
}
