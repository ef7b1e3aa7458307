// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// A second start of the game on the same "Save.dat" brings the running game's
// window to the front, as desktop programs do, instead of running a second
// game over the first one's save file. The running copy listens on a local
// socket of the user's own; the second start asks there and ends. The socket
// is the system's own (AF_UNIX) rather than Qt Network's: that library and
// the nine it loads with it cost every start a few milliseconds before the
// window could appear, for a request that is two lines long.

// The socket of the game that holds the lock on a save file, named after the
// lock's key (the file's identity, whichever folder or link leads to it), in
// $XDG_RUNTIME_DIR (private to the user), else in the temporary folder with the
// user's id in the name.
QString activationChannel(const QByteArray &lockKey);

// The tokens a desktop hands a program it starts, so that the window the start
// leads to may take the focus: Wayland's xdg-activation token, X11's startup id.
// Qt takes them out of the environment as it starts, so they are read before.
struct StartTokens {
    QByteArray wayland;
    QByteArray x11;

    static StartTokens fromEnvironment();
    // Puts them back for a new start of the program.
    void restoreEnvironment() const;
};

// Asks the copy listening on the channel to bring its window to the front,
// handing on this start's token. True once that copy has answered that it did.
bool askRunningCopyToComeForward(const QString &channel, const StartTokens &tokens);

// Listens on the channel for as long as it lives and brings the main window,
// or the window in front of it (a box, the statistics window), to the front
// on each request.
class ActivationListener : public QObject {
    Q_OBJECT
public:
    ActivationListener(const QString &channel, QWidget *mainWindow);
    ~ActivationListener() override;
    bool listening() const;

private:
    void answer();
    void comeForward(const QByteArray &token);

    QByteArray m_path;
    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
    QPointer<QWidget> m_mainWindow;
};
