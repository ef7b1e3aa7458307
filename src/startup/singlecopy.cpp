// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/singlecopy.h"

#include "game/savefile.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/filelock.h"

#include <QString>

namespace {
const QString AlreadyRunning = QStringLiteral(
    "Das Spiel läuft mit diesem „Save.dat“ bereits.\r"
    "Ein zweites Spiel würde Konto und Statistik des ersten überschreiben und wird deshalb beendet.");
} // namespace

bool anotherCopyHoldsTheLock(const FileLock &lock)
{
    return lock.state() == FileLock::State::HeldByAnotherCopy;
}

bool claimSaveFile(const FileLock &lock)
{
    if (!anotherCopyHoldsTheLock(lock))
        return true;
    showMessageBox(AlreadyRunning);
    return false;
}

QString lockedSaveFile()
{
    return saveFileName();
}
