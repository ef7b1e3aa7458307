// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/replacementfiles.h"

#include "platform/rtl/filepaths.h"
#include "platform/rtl/systemcalls.h"

#include <QRandomGenerator>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a player would not type: a tilde, the program's name, and sixteen lower-case
// hexadecimal digits of a random number.
constexpr char temporaryInfix[] = ".~kugra-";
constexpr char suffixAlphabet[] = "0123456789abcdef";
constexpr int suffixLength = 16;
// A replacement holds nine short lines; a save file never comes near this.
constexpr off_t largestReplacement = 4096;

QByteArray randomSuffix()
{
    const quint64 value = QRandomGenerator::global()->generate64();
    return QByteArray::number(value, 16).rightJustified(suffixLength, '0');
}

bool hasReplacementName(const char *entry, const QByteArray &baseName)
{
    const std::size_t prefixLength = std::size_t(baseName.size()) + sizeof temporaryInfix - 1;
    if (std::strlen(entry) != prefixLength + suffixLength)
        return false;
    if (std::strncmp(entry, baseName.constData(), std::size_t(baseName.size())) != 0
        || std::strncmp(entry + baseName.size(), temporaryInfix, sizeof temporaryInfix - 1) != 0)
        return false;
    for (const char *c = entry + prefixLength; *c; ++c) {
        if (!std::strchr(suffixAlphabet, *c))
            return false;
    }
    return true;
}

// Only what this program's own save could have left: the name it makes, a regular file
// (not a link, so nothing elsewhere is reached), owned by the player, and no larger than
// a save. Another user's file of that name, or a link or a folder, is never touched.
bool isLeftByASave(const QByteArray &path)
{
    struct stat status;
    if (retrying([&] { return sys().lstat(path.constData(), &status); }) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_size <= largestReplacement;
}

} // namespace

QByteArray replacementPathFor(const QByteArray &target)
{
    return target + temporaryInfix + randomSuffix();
}

// Tidying up is a courtesy, so a folder that cannot be listed or an entry that cannot
// be removed is no reason to fail the save. No other copy of the game can be saving to
// the same file meanwhile: the single-copy lock keeps it from running.
void removeStaleTemporaries(const QByteArray &target)
{
    const QByteArray directory = directoryOf(target);
    const QByteArray baseName = baseNameOf(target);
    DIR *listing;
    do
        listing = sys().opendir(directory.constData());
    while (!listing && errno == EINTR);
    if (!listing)
        return;
    while (const dirent *entry = sys().readdir(listing)) {
        if (!hasReplacementName(entry->d_name, baseName))
            continue;
        const QByteArray path = directory + '/' + entry->d_name;
        if (isLeftByASave(path))
            retrying([&] { return sys().unlink(path.constData()); });
    }
    sys().closedir(listing);
}

bool folderRefusesChange(int error)
{
    return error == EACCES || error == EPERM;
}

bool isMountPoint(int error)
{
    return error == EBUSY;
}

bool noRoomForAnotherFile(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool ownerCannotBeKept(int error)
{
    return error == EPERM || error == EINVAL;
}
