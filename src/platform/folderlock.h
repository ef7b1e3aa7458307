// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An advisory lock on a folder for as long as the object lives. It is taken on the open
// folder itself, so it needs no file of its own, and the system drops it with the
// process however that ends: a killed process leaves nothing behind.
class FolderLock {
public:
    enum class State {
        Held,            // this object holds the lock
        HeldElsewhere,   // another open of the folder, in this process or another, holds it
        Unavailable,     // no lock could be taken at all (the folder cannot be opened, say)
    };

    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};
