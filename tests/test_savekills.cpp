// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A save killed at any moment leaves "Save.dat" with one whole saved state, and the
// next save tidies up whatever the killed one left behind.

#include "countersfixture.h"
#include "fileprobes.h"
#include "testsupport.h"

#include "game/savefile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileoperations.h"
#include "platform/rtl/systemcalls.h"
#include "platform/rtl/textfile.h"
#include "startup/filesizesignal.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every balance has its own counters, so a file mixing two saves shows.
GameStatistics stateFor(qint32 balance)
{
    GameStatistics statistics;
    for (int index = 1; index <= GameStatistics::CounterCount; ++index)
        statistics[index] = quint32(balance) * quint32(index + 1);
    return statistics;
}

void save(qint32 balance)
{
    TextFile file;
    writeSaveFile(file, balance, stateFor(balance));
}

[[noreturn]] void saveForever(qint32 from)
{
    for (qint32 balance = from;; ++balance) {
        try {
            save(balance);
        } catch (const Exception &) {
        }
    }
}

// A file system without unnamed files, where every replacement has a name from the start.
int openWithoutUnnamedFiles(const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return systemFileCalls().open(path, flags, mode);
}

struct CallsRestored {
    ~CallsRestored() { fileCalls() = systemFileCalls(); }
};

} // namespace

class TestSaveKills : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveOneWholeState_data()
    {
        QTest::addColumn<bool>("unnamedFiles");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("unnamed replacements") << true << false;
        QTest::newRow("named replacements") << false << false;
        // A second hard link makes every save write into the file itself.
        QTest::newRow("in place") << true << true;
    }
    void killedSavesLeaveOneWholeState()
    {
        QFETCH(bool, unnamedFiles);
        QFETCH(bool, inPlace);
        const TemporaryWorkingDirectory directory;
        const CallsRestored restored;
        if (!unnamedFiles)
            fileCalls().open = openWithoutUnnamedFiles;
        save(0);
        QStringList entries{saveFileName()};
        if (inPlace) {
            QVERIFY(::link("Save.dat", "backup.dat") == 0);
            entries = QStringList{"Save.dat", "backup.dat"};
        }
        const int kills = qEnvironmentVariableIsSet("KUGRA_KILLS") ? qEnvironmentVariableIntValue("KUGRA_KILLS") : 200;
        qint32 lastBalance = 0;
        int advanced = 0;
        int leftovers = 0;

        for (int i = 0; i < kills; ++i) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0)
                saveForever(lastBalance + 1);
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(5000)));
            ::kill(child, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            qint32 balance = 0;
            GameStatistics statistics;
            TextFile file;
            try {
                readSaveFile(file, balance, statistics);
            } catch (const Exception &error) {
                QFAIL(qPrintable(QStringLiteral("kill %1: %2").arg(i).arg(error.message())));
            }
            QCOMPARE(countersOf(statistics), countersOf(stateFor(balance)));
            QVERIFY(balance >= lastBalance);
            advanced += balance > lastBalance;
            lastBalance = balance;

            leftovers += int(replacementsIn().size());
            save(lastBalance);
            QCOMPARE(entriesOf(), entries);
            if (inPlace)
                QCOMPARE(linkStatus("backup.dat").st_ino, linkStatus("Save.dat").st_ino);
        }
        qInfo("%s: %d kills; %d of them after further saves; %d replacements left behind, all removed by the next save",
              QTest::currentDataTag(), kills, advanced, leftovers);
    }

    // Without the program's start-up call, the first write beyond the limit would end the
    // process with SIGXFSZ; with it, the save fails with a message and leaves nothing behind.
    void fileSizeLimitGivesAMessage()
    {
        const TemporaryWorkingDirectory directory;
        save(7);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ignoreFileSizeSignal();
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
            try {
                save(8);
            } catch (const EInOutError &error) {
                ::_exit(error.errorCode == 112 ? 0 : 2); // a full disk, as the table numbers it
            }
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "the save ended the process");
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readBytes(saveFileName()), saveFileBytes(7, countersOf(stateFor(7))));
        QCOMPARE(entriesOf(), QStringList{saveFileName()});
    }

    // Only what the save's own scheme makes: its name, with a marker no player types, and
    // the player's own regular file of a save's size. Everything else stays.
    void staleReplacementsAreRemoved()
    {
        const TemporaryWorkingDirectory directory;
        const QStringList stale{"Save.dat.~kugra-0123456789abcdef", "Save.dat.~kugra-ffffffffffffffff"};
        const QStringList others{"Save.dat.tmp-backup",
                                 "Save.dat.tmp-2024ab",
                                 "Save.dat.tmp-AbC123",
                                 "Other.dat.~kugra-0123456789abcdef",
                                 "Save.dat.~kugra-0123456789abcde",
                                 "Save.dat.~kugra-0123456789abcdef0",
                                 "Save.dat.~kugra-0123456789ABCDEF",
                                 "Save.dat.bak"};
        for (const QString &name : stale + others)
            writeBytes(name, "x");
        // Of the right form, but a link, a large file, and (as root) another user's file.
        const QStringList lookAlikes{"Save.dat.~kugra-1111111111111111", "Save.dat.~kugra-2222222222222222",
                                     "Save.dat.~kugra-3333333333333333"};
        writeBytes("target.txt", "keep");
        QVERIFY(::symlink("target.txt", "Save.dat.~kugra-1111111111111111") == 0);
        writeBytes(lookAlikes[1], QByteArray(8192, '7'));
        writeBytes(lookAlikes[2], "x");
        const bool asRoot = ::geteuid() == 0;
        if (asRoot)
            QVERIFY(::chown("Save.dat.~kugra-3333333333333333", NobodyId, NobodyId) == 0);
        save(7);
        QStringList expected = others + lookAlikes;
        if (!asRoot)
            expected.removeOne(lookAlikes[2]);
        expected << saveFileName() << "target.txt";
        expected.sort();
        QCOMPARE(entriesOf(), expected);
        QCOMPARE(readBytes("target.txt"), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestSaveKills)
#include "test_savekills.moc"
