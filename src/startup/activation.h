// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FileLock;
class QSocketNotifier;
class QWidget;

// A second start of the game on the same "Save.dat" brings the running game's
// window to the front, as desktop programs do, instead of running a second
// game over the first one's save file. The running copy listens on a local
// socket of the user's own; the second start asks there and ends. The socket
// is the system's own (AF_UNIX) rather than Qt Network's: that library and
// the nine it loads with it cost every start a few milliseconds before the
// window could appear, for a request that is two lines long.

// The sockets of the game that holds the lock on a save file, beside its lock
// files in the game's private folder (platform/rtl/privatefolder.h), one named
// after each lock file's key: the file's identity (whichever folder or link
// leads to it) and, for a file of several hard links, its inode. For a lock
// held here, where to listen; for one the running copy holds, where to ask
// (none where only the file itself was found locked: from another login, say).
// None unless the folder is known to be the player's own.
QStringList activationChannels(const FileLock &lock);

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

// Time enough for a running copy that is busy in a long game, which answers
// between its plays, and short enough for a player waiting on a hung copy.
inline constexpr int AnswerMilliseconds = 5000;

// Asks the copy listening on the channel to bring its window to the front,
// handing on this start's token. True once that copy has answered that it did.
// Only a listener of the player's own hears the token, and whatever the other
// end does, the question takes no longer than `patience` in all and reads no
// more than the few bytes of the answer.
bool askRunningCopyToComeForward(const QString &channel, const StartTokens &tokens, int patience = AnswerMilliseconds);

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
