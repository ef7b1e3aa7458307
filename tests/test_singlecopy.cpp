// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One copy of the game per folder: a second one is told so and ends, a killed one
// leaves nothing behind, and where no lock can be had the game runs as before.

#include "fileprobes.h"
#include "singlecopy.h"
#include "testsupport.h"

#include "platform/dialogs.h"
#include "platform/folderlock.h"

#include <QTest>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString AlreadyRunning = QStringLiteral(
    "Das Spiel läuft in diesem Ordner bereits.\r"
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

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsTurnedAway()
    {
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        const FolderLock first(saveFolder());
        QCOMPARE(first.state(), FolderLock::State::Held);
        QVERIFY(claimSaveFolder(first));
        QVERIFY(dialogs.requests.empty());

        const FolderLock second(saveFolder());
        QCOMPARE(second.state(), FolderLock::State::HeldElsewhere);
        QVERIFY(!claimSaveFolder(second));
        QCOMPARE(dialogs.requests.size(), std::size_t(1));
        QCOMPARE(dialogs.requests[0].kind, DialogKind::Message);
        QCOMPARE(dialogs.requests[0].text, AlreadyRunning);
        QCOMPARE(entriesOf(), QStringList{});
    }

    void killedCopyLeavesNothingBehind()
    {
        const TemporaryWorkingDirectory directory;
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const FolderLock lock(saveFolder());
            const char held = lock.state() == FolderLock::State::Held ? '1' : '0';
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
        QCOMPARE(FolderLock(saveFolder()).state(), FolderLock::State::HeldElsewhere);

        ::kill(child, SIGKILL);
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        QCOMPARE(FolderLock(saveFolder()).state(), FolderLock::State::Held);
        QCOMPARE(entriesOf(), QStringList{});
    }

    void withoutLockTheGameRuns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<FolderLock::State>("state");
        QTest::newRow("read-only folder") << "readonly" << FolderLock::State::Held;
        QTest::newRow("folder that cannot be opened") << "missing" << FolderLock::State::Unavailable;
    }
    void withoutLockTheGameRuns()
    {
        QFETCH(QString, folder);
        QFETCH(FolderLock::State, state);
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        QDir().mkdir(QStringLiteral("readonly"));
        ::chmod("readonly", 0555);
        const FolderLock lock(folder);
        QCOMPARE(lock.state(), state);
        QVERIFY(claimSaveFolder(lock));
        QVERIFY(dialogs.requests.empty());
        QCOMPARE(entriesOf(QStringLiteral("readonly")), QStringList{});
        ::chmod("readonly", 0755);
    }
};

QTEST_MAIN(TestSingleCopy)
#include "test_singlecopy.moc"
