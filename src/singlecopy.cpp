// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "singlecopy.h"

#include "platform/dialogs.h"
#include "platform/folderlock.h"

#include <QString>

namespace {
const QString AlreadyRunning = QStringLiteral(
    "Das Spiel läuft in diesem Ordner bereits.\r"
    "Ein zweites Spiel würde Konto und Statistik des ersten überschreiben und wird deshalb beendet.");
} // namespace

bool claimSaveFolder(const FolderLock &lock)
{
    if (lock.state() != FolderLock::State::HeldElsewhere)
        return true;
    showMessageBox(AlreadyRunning);
    return false;
}

QString saveFolder()
{
    return QStringLiteral(".");
}
