// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/singlecopy.h"

#include "platform/controls/dialogs.h"
#include "platform/rtl/filelock.h"

#include <QFile>
#include <QString>

#include <cstring>

namespace {
const QString AlreadyRunning = QStringLiteral(
    "Das Spiel läuft mit diesem „Save.dat“ bereits.\r"
    "Ein zweites Spiel würde Konto und Statistik des ersten überschreiben und wird deshalb beendet.");
const QString NotOwnFolder = QStringLiteral("Der Ordner „%1“ gehört nicht Ihnen allein.");
const QString CannotLock = QStringLiteral(
    "Das Spiel kann „Save.dat“ nicht für sich sperren: %1\r"
    "Ohne diese Sperre könnte ein zweites Spiel Konto und Statistik des ersten überschreiben; "
    "das Spiel wird deshalb beendet.");
} // namespace

bool anotherCopyHoldsTheLock(const FileLock &lock)
{
    return lock.state() == FileLock::State::HeldByAnotherCopy;
}

QString lockFailureText(const FileLock &lock)
{
    const QString folder = QFile::decodeName(lock.folder());
    const QString reason = lock.error() == 0
        ? NotOwnFolder.arg(folder)
        : QStringLiteral("%1 (%2).").arg(QString::fromLocal8Bit(std::strerror(lock.error())), folder);
    return CannotLock.arg(reason);
}

bool claimSaveFile(const FileLock &lock)
{
    switch (lock.state()) {
    case FileLock::State::Held:
    case FileLock::State::Unresolved: return true;
    case FileLock::State::HeldByAnotherCopy: showMessageBox(AlreadyRunning); return false;
    case FileLock::State::Failed: showMessageBox(lockFailureText(lock)); return false;
    }
    return false;
}
