// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/systemcalls.h"

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

// The folder of the game's own for its lock files and its socket: "kugra" in
// $XDG_RUNTIME_DIR where that is the player's own, else in the player's cache folder
// ($XDG_CACHE_HOME, else ~/.cache), as GLib falls back. Whoever could put an entry there
// could hold the game's lock or answer its second start, so the folder is used only once
// lstat shows, after the game has made it, that it is a directory (not a link) of the
// player's, with mode 0700. A folder someone else made or opened up is never used.
struct PrivateFolder {
    QByteArray path;  // empty where no folder could be had
    QByteArray tried; // the folder looked at last, for the message
    // Why none could be had: the errno of the failed call, or 0 where the folder is
    // there but not the player's own.
    int error = 0;
};
PrivateFolder gamesPrivateFolder();

// Failures that may pass when the call is made again a moment later.
bool isTransientError(int error);

// A call through the table, made again a few times where a transient failure stopped it:
// a lock that could not be had ends the game, so a passing fault must not.
template<class Call>
int retryingTransient(Call &&call)
{
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        const int result = retrying(call);
        if (result >= 0 || attempt == attempts || !isTransientError(errno))
            return result;
        ::usleep(useconds_t(10000 * attempt));
    }
}
