// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation.h"

#include "x11activation.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace {

constexpr QByteArrayView Request = "kugra: nach vorn\n";
constexpr QByteArrayView Done = "ok\n";
// Time enough for a running copy that is busy in a long game, which answers
// between its plays, and short enough for a player waiting on a hung copy.
constexpr int AnswerMilliseconds = 5000;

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
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(lockKey, QCryptographicHash::Sha256).toHex().left(32));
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
    QLocalSocket socket;
    socket.connectToServer(channel);
    if (!socket.waitForConnected(AnswerMilliseconds))
        return false;
    socket.write(Request.data(), Request.size());
    // One token goes on: the one of the window system the running copy is on
    // is the one the desktop has handed out.
    socket.write((tokens.wayland.isEmpty() ? tokens.x11 : tokens.wayland) + '\n');
    if (!socket.waitForBytesWritten(AnswerMilliseconds))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(AnswerMilliseconds))
        answer += socket.readAll();
    return answer == Done;
}

ActivationListener::ActivationListener(const QString &channel, QWidget *mainWindow)
    : m_server(new QLocalServer(this))
    , m_mainWindow(mainWindow)
{
    // Only the holder of the save file's lock gets here, so a socket left at
    // the name belongs to a copy that has ended without removing it.
    QLocalServer::removeServer(channel);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ActivationListener::answer);
    m_server->listen(channel);
}

ActivationListener::~ActivationListener()
{
    m_server->close();
}

bool ActivationListener::listening() const
{
    return m_server->isListening();
}

void ActivationListener::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request is two lines: the request itself and the start's token.
            if (socket->bytesAvailable() > 4096) {
                socket->abort();
                return;
            }
            const QByteArray received = socket->peek(socket->bytesAvailable());
            if (received.count('\n') < 2)
                return;
            socket->readAll();
            const QList<QByteArray> lines = received.split('\n');
            if (lines.value(0) + '\n' != Request) {
                socket->abort();
                return;
            }
            comeForward(lines.value(1));
            socket->write(Done.data(), Done.size());
            socket->disconnectFromServer();
        });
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
