// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "silentdisplay.h"

#include <QStringList>

#include <memory>

// The German message that no window system could be reached, with its
// reasons, on stderr and as a desktop notification; then exit code 1.
[[noreturn]] void reportNoDisplay(const QStringList &reasons);

// Without a reachable window system Qt ends the program inside the
// QApplication constructor with an English message and abort(). While an
// object of this class is armed, that ending becomes a German message on
// stderr and exit code 1. Qt's other messages of that moment (such as
// "could not connect to display") are held back and passed on only if the
// window system is reached after all, so the player does not get English
// noise ahead of the German text. A display that never answers (see
// SilentDisplayWatch) ends the start the same way.
class MissingDisplayMessage {
public:
    MissingDisplayMessage();
    ~MissingDisplayMessage() { release(); }
    MissingDisplayMessage(const MissingDisplayMessage &) = delete;
    MissingDisplayMessage &operator=(const MissingDisplayMessage &) = delete;

    // Call once the QApplication exists: restores Qt's message handling and
    // passes on what was held back.
    void release();

private:
    bool m_armed = true;
    std::unique_ptr<SilentDisplayWatch> m_silentDisplay;
};
