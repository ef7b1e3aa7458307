// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "silentdisplay.h"

#include <QFile>
#include <QtGlobal>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

class Socket {
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool waitFor(int fd, short events, milliseconds timeout)
{
    pollfd entry{fd, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, int(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A stream connected within the timeout, or -1. Non-blocking while it connects,
// so a host that drops the packets cannot hold the watch.
int connected(int family, const sockaddr *address, socklen_t length, milliseconds timeout)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, address, length) == 0)
        return fd;
    int error = 0;
    socklen_t size = sizeof error;
    if (errno == EINPROGRESS && waitFor(fd, POLLOUT, timeout)
        && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
        return fd;
    ::close(fd);
    return -1;
}

int connectedUnix(const std::string &path, bool abstract, milliseconds timeout)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return connected(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), length, timeout);
}

int connectedTcp(const std::string &host, int port, milliseconds timeout)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo *entry = found; entry && fd < 0; entry = entry->ai_next)
        fd = connected(entry->ai_family, entry->ai_addr, entry->ai_addrlen, timeout);
    ::freeaddrinfo(found);
    return fd;
}

// Sends the request and waits for the first byte back, or for the peer to hang up.
bool answers(int fd, const void *request, std::size_t size, milliseconds timeout)
{
    if (fd < 0 || ::send(fd, request, size, MSG_NOSIGNAL) != ssize_t(size))
        return false;
    return waitFor(fd, POLLIN, timeout);
}

// The display Qt is connecting to now, by the platform plugin it has loaded:
// on the way to a window system Qt tries Wayland before X11, so where both are loaded it is at X11.
enum class Session { Unknown, X11, Wayland };
Session sessionBeingConnected()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return Session::Unknown;
    const QByteArray loaded = maps.readAll();
    if (loaded.contains("libQt6XcbQpa"))
        return Session::X11;
    if (loaded.contains("libQt6WaylandClient"))
        return Session::Wayland;
    return Session::Unknown;
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u201E%1\u201C").arg(text);
}

} // namespace

bool xDisplayAnswers(const QString &display, milliseconds timeout)
{
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const std::string host = display.left(colon).toStdString();
    const std::string number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toStdString();
    int fd = -1;
    if (host.empty() || host == "unix") {
        // As libxcb does on Linux: the abstract socket first, then the file.
        const std::string path = "/tmp/.X11-unix/X" + number;
        fd = connectedUnix(path, true, timeout);
        if (fd < 0)
            fd = connectedUnix(path, false, timeout);
    } else {
        fd = connectedTcp(host, 6000 + std::atoi(number.c_str()), timeout);
    }
    const Socket socket(fd);
    // The connection set-up in the client's byte order, protocol 11.0, no authorisation.
    const std::array<std::uint8_t, 12> setup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return answers(socket.fd(), setup.data(), setup.size(), timeout);
}

bool waylandDisplayAnswers(const QString &display, milliseconds timeout)
{
    const QString name = display.isEmpty() ? QStringLiteral("wayland-0") : display;
    const QString path = name.startsWith(QLatin1Char('/'))
        ? name
        : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    const Socket socket(connectedUnix(path.toStdString(), false, timeout));
    // wl_display (object 1), request 0, sync, 12 bytes, with the new callback object 2.
    const std::array<std::uint32_t, 3> sync{1, (12U << 16) | 0U, 2};
    return answers(socket.fd(), sync.data(), sizeof sync, timeout);
}

SilentDisplayWatch::SilentDisplayWatch(Report onSilent, milliseconds patience, milliseconds probeTimeout)
    : m_onSilent(std::move(onSilent)), m_patience(patience), m_probeTimeout(probeTimeout), m_thread([this] { watch(); })
{}

void SilentDisplayWatch::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SilentDisplayWatch::watch()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopped.wait_for(lock, m_patience, [this] { return m_stop; }))
            return;
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    Session session = sessionBeingConnected();
    if (session == Session::Unknown && platform == QLatin1String("xcb"))
        session = Session::X11;
    if (session == Session::Unknown && platform.startsWith(QLatin1String("wayland")))
        session = Session::Wayland;
    QStringList reasons;
    const QString display = qEnvironmentVariable("DISPLAY");
    if ((session == Session::X11 || (session == Session::Unknown && !display.isEmpty()))
        && !xDisplayAnswers(display, m_probeTimeout))
        reasons << QStringLiteral("X11: die Anzeige %1 (DISPLAY) antwortet nicht.").arg(quoted(display));
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if ((session == Session::Wayland || (session == Session::Unknown && !wayland.isEmpty()))
        && !waylandDisplayAnswers(wayland, m_probeTimeout))
        reasons << QStringLiteral("Wayland: der Compositor unter %1 (WAYLAND_DISPLAY) antwortet nicht.")
                       .arg(quoted(wayland.isEmpty() ? QStringLiteral("wayland-0") : wayland));
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!reasons.isEmpty() && !m_stop)
        m_onSilent(reasons);
}
