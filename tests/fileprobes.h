// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// What a folder holds, hidden entries and dangling links included.
inline QStringList entriesOf(const QString &folder = QStringLiteral("."))
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

// The entries of a folder that look like a save's replacement file.
inline QStringList replacementsIn(const QString &folder = QStringLiteral("."))
{
    return entriesOf(folder).filter(QStringLiteral(".~kugra-"));
}

// The process's open descriptors, to see that no operation leaks one.
inline int openDescriptorCount()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

inline struct stat linkStatus(const QString &name)
{
    struct stat status {};
    ::lstat(QFile::encodeName(name).constData(), &status);
    return status;
}

// The unprivileged user and group "nobody", as the tests stand in for a player who is not root.
inline constexpr uid_t NobodyId = 65534;
// Another local user: neither the player (nobody or root) nor root.
inline constexpr uid_t IntruderId = 4242;

// The process's peak resident memory so far, in KiB: a read without a limit shows in it.
inline long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// While it lives, the process acts as nobody: the effective ids change, so the kernel's
// access checks and the program's own apply to nobody; the saved root id lets the
// destructor switch back. Only possible when the tests run as root.
class ActingAsNobody {
public:
    static bool possible() { return ::geteuid() == 0; }

    ActingAsNobody()
    {
        m_groups.resize(std::size_t(::getgroups(0, nullptr)));
        ::getgroups(int(m_groups.size()), m_groups.data());
        m_gid = ::getegid();
        const gid_t nobodyGroup = NobodyId;
        if (::setgroups(1, &nobodyGroup) != 0 || ::setegid(NobodyId) != 0 || ::seteuid(NobodyId) != 0)
            qFatal("cannot act as nobody");
    }
    ~ActingAsNobody()
    {
        if (::seteuid(0) != 0 || ::setegid(m_gid) != 0 || ::setgroups(m_groups.size(), m_groups.data()) != 0)
            qFatal("cannot act as root again");
    }
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

private:
    std::vector<gid_t> m_groups;
    gid_t m_gid = 0;
};
