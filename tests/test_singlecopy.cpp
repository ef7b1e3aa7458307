// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One copy of the game per "Save.dat": a second one is told so and ends, also when it
// reaches the file through a link from another folder; a killed one leaves nothing
// behind; a lock another program holds on the folder does not stop the game; and where
// no lock can be had the game runs as before.

#include "fileprobes.h"
#include "startup/singlecopy.h"
#include "testsupport.h"

#include "platform/controls/dialogs.h"
#include "platform/rtl/filelock.h"
#include "platform/rtl/systemcalls.h"

#include <QTest>

#include <csignal>
#include <vector>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString AlreadyRunning = QStringLiteral(
    "Das Spiel läuft mit diesem „Save.dat“ bereits.\r"
    "Ein zweites Spiel würde Konto und Statistik des ersten überschreiben und wird deshalb beendet.");

// Records the boxes while it lives.
class RecordedDialogs {
public:
    RecordedDialogs()
    {
        setDialogResponder([this](const DialogRequest &request) {
            requests.push_back(request);
            return true;
        });
    }
    ~RecordedDialogs() { setDialogResponder(nullptr); }
    std::vector<DialogRequest> requests;
};

// The lock files go into a private folder of the test's own.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    {
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    ~PrivateRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", m_previous); }
    QString lockFolder() const { return m_folder.path() + QStringLiteral("/kugra"); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsTurnedAway()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        const FileLock first(lockedSaveFile());
        QCOMPARE(first.state(), FileLock::State::Held);
        QVERIFY(claimSaveFile(first));
        QVERIFY(dialogs.requests.empty());

        const FileLock second(lockedSaveFile());
        QCOMPARE(second.state(), FileLock::State::HeldByAnotherCopy);
        QVERIFY(!claimSaveFile(second));
        QCOMPARE(dialogs.requests.size(), std::size_t(1));
        QCOMPARE(dialogs.requests[0].kind, DialogKind::Message);
        QCOMPARE(dialogs.requests[0].text, AlreadyRunning);
        QCOMPARE(entriesOf(), QStringList{});
    }

    void killedCopyLeavesNothingBehind()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const FileLock lock(lockedSaveFile());
            const char held = lock.state() == FileLock::State::Held ? '1' : '0';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        QCOMPARE(::read(ready[0], &held, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(held, '1');
        QCOMPARE(FileLock(lockedSaveFile()).state(), FileLock::State::HeldByAnotherCopy);

        ::kill(child, SIGKILL);
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        QCOMPARE(FileLock(lockedSaveFile()).state(), FileLock::State::Held);
        QCOMPARE(entriesOf(), QStringList{});
    }

    // mkdir Y X; ln -s ../Y/Save.dat X/Save.dat: a copy in each folder would play on one file.
    void linkFromAnotherFolderIsTheSameFile_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("file there") << true;
        QTest::newRow("before the first save") << false;
    }
    void linkFromAnotherFolderIsTheSameFile()
    {
        QFETCH(bool, fileThere);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        QDir().mkdir(QStringLiteral("Y"));
        QDir().mkdir(QStringLiteral("X"));
        if (fileThere)
            writeBytes(QStringLiteral("Y/Save.dat"), "1000\r\n");
        QVERIFY(::symlink("../Y/Save.dat", "X/Save.dat") == 0);
        const FileLock inY(QStringLiteral("Y/Save.dat"));
        QCOMPARE(inY.state(), FileLock::State::Held);
        const FileLock inX(QStringLiteral("X/Save.dat"));
        QCOMPARE(inX.state(), FileLock::State::HeldByAnotherCopy);
        QVERIFY(anotherCopyHoldsTheLock(inX));
        QCOMPARE(inX.identity().key(), inY.identity().key());
        // Another file in the same folder is another game.
        QCOMPARE(FileLock(QStringLiteral("Y/Other.dat")).state(), FileLock::State::Held);
    }

    // ln Y/Save.dat X/Save.dat: the same file under a second name in another folder.
    void hardLinkFromAnotherFolderIsTheSameFile()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        QDir().mkdir(QStringLiteral("Y"));
        QDir().mkdir(QStringLiteral("X"));
        writeBytes(QStringLiteral("Y/Save.dat"), "1000\r\n");
        QVERIFY(::link("Y/Save.dat", "X/Save.dat") == 0);
        const FileLock inY(QStringLiteral("Y/Save.dat"));
        QCOMPARE(inY.state(), FileLock::State::Held);
        QCOMPARE(FileLock(QStringLiteral("X/Save.dat")).state(), FileLock::State::HeldByAnotherCopy);
    }

    // flock -x . sleep 60 &: another program's lock on the folder is none of the game's business.
    void unrelatedLockOnTheFolderDoesNotStopTheGame()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
        QVERIFY(folder >= 0);
        QVERIFY(::flock(folder, LOCK_EX | LOCK_NB) == 0);
        const FileLock lock(lockedSaveFile());
        QCOMPARE(lock.state(), FileLock::State::Held);
        ::close(folder);
        QCOMPARE(entriesOf(), QStringList{});
    }

    void withoutLockTheGameRuns_data()
    {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileLock::State>("state");
        QTest::newRow("read-only folder") << ""
                                          << "readonly/Save.dat" << FileLock::State::Held;
        QTest::newRow("folder that does not exist") << ""
                                                    << "missing/Save.dat" << FileLock::State::Unavailable;
        QTest::newRow("runtime folder open to all") << "shared"
                                                    << "Save.dat" << FileLock::State::Held;
    }
    void withoutLockTheGameRuns()
    {
        QFETCH(QString, runtimeFolder);
        QFETCH(QString, name);
        QFETCH(FileLock::State, state);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        QDir().mkdir(QStringLiteral("readonly"));
        ::chmod("readonly", 0555);
        if (!runtimeFolder.isEmpty()) {
            // Not private: the lock goes to the fallback in /tmp instead.
            QDir().mkdir(runtimeFolder);
            ::chmod(QFile::encodeName(runtimeFolder).constData(), 0777);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory.path() + u'/' + runtimeFolder));
        }
        const FileLock lock(name);
        QCOMPARE(lock.state(), state);
        QVERIFY(claimSaveFile(lock));
        QVERIFY(dialogs.requests.empty());
        QCOMPARE(entriesOf(QStringLiteral("readonly")), QStringList{});
        if (!runtimeFolder.isEmpty())
            QCOMPARE(entriesOf(runtimeFolder), QStringList{});
        ::chmod("readonly", 0755);
    }

    // The lock's own calls go through the table of system calls, so that a failure of each
    // is seen as what it is: a lock that another holder has is another copy; any other
    // failure leaves the game to run unlocked; an interrupted call is made again.
    void lockCallFailures_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<FileLock::State>("state");
        QTest::newRow("held elsewhere") << EWOULDBLOCK << FileLock::State::HeldByAnotherCopy;
        QTest::newRow("input/output error") << EIO << FileLock::State::Unavailable;
        QTest::newRow("no locks on this file system") << ENOLCK << FileLock::State::Unavailable;
        QTest::newRow("interrupted once") << EINTR << FileLock::State::Held;
    }
    void lockCallFailures()
    {
        QFETCH(int, error);
        QFETCH(FileLock::State, state);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        static int failWith;
        static bool failed;
        failWith = error;
        failed = false;
        fileCalls().flock = [](int fd, int operation) {
            if (!failed) {
                failed = true;
                errno = failWith;
                return -1;
            }
            return systemFileCalls().flock(fd, operation);
        };
        const FileLock lock(lockedSaveFile());
        fileCalls() = systemFileCalls();
        QVERIFY(failed);
        QCOMPARE(lock.state(), state);
    }
};

QTEST_MAIN(TestSingleCopy)
#include "test_singlecopy.moc"
