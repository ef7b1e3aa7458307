// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "replacementfiles.h"

#include "filepaths.h"
#include "posixcalls.h"

#include <QRandomGenerator>

#include <cstring>

#include <unistd.h>

namespace {

constexpr char temporaryInfix[] = ".tmp-";
constexpr char suffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int suffixLength = 6;

QByteArray randomSuffix()
{
    QByteArray suffix(suffixLength, Qt::Uninitialized);
    for (char &c : suffix)
        c = suffixAlphabet[QRandomGenerator::global()->bounded(int(sizeof suffixAlphabet - 1))];
    return suffix;
}

bool isTemporaryOf(const char *entry, const QByteArray &baseName)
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

} // namespace

QByteArray replacementPathFor(const QByteArray &target)
{
    return target + temporaryInfix + randomSuffix();
}

// Tidying up is a courtesy, so a folder that cannot be listed or an entry that cannot
// be removed is no reason to fail the save.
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
        if (isTemporaryOf(entry->d_name, baseName)) {
            const QByteArray path = directory + '/' + entry->d_name;
            retrying([&] { return sys().unlink(path.constData()); });
        }
    }
    sys().closedir(listing);
}

bool folderRefusesChange(int error)
{
    return error == EACCES || error == EPERM;
}

bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}
