// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One copy of the game per "Save.dat": a second one is told so and ends, also when it
// reaches the file through a link from another folder; a killed one leaves nothing
// behind; a lock another program holds on the folder does not stop the game; the lock
// lies only in a folder of the player's own; and where no lock can be had the game says
// so and ends rather than play unlocked.

#include "fileprobes.h"
#include "startup/singlecopy.h"
#include "testsupport.h"

#include "platform/controls/dialogs.h"
#include "platform/rtl/filelock.h"
#include "platform/rtl/systemcalls.h"
#include "platform/rtl/textfile.h"
#include "startup/activation.h"

#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <vector>

#include <sys/file.h>
#include <sys/mount.h>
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

const QString SaveDat = QStringLiteral("Save.dat");

// The lock files go into a private folder of the test's own; the fallback, the cache
// folder, is one of the test's own too.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : m_previousRuntime(qgetenv("XDG_RUNTIME_DIR")), m_previousCache(qgetenv("XDG_CACHE_HOME"))
    {
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    }
    ~PrivateRuntimeFolder()
    {
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
        qputenv("XDG_CACHE_HOME", m_previousCache);
    }
    QString path() const { return m_folder.path(); }
    QString lockFolder() const { return m_folder.path() + QStringLiteral("/kugra"); }
    QString cache() const { return m_cache.path(); }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_cache;
    QByteArray m_previousRuntime;
    QByteArray m_previousCache;
};

// Another login of the same player: a runtime folder of its own while it lives.
class AnotherLogin {
public:
    AnotherLogin() : m_previous(qgetenv("XDG_RUNTIME_DIR"))
    {
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    }
    ~AnotherLogin() { qputenv("XDG_RUNTIME_DIR", m_previous); }
    AnotherLogin(const AnotherLogin &) = delete;
    AnotherLogin &operator=(const AnotherLogin &) = delete;

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

FileLock::State stateFromAnotherLogin(const QString &name)
{
    const AnotherLogin login;
    return FileLock(name).state();
}

void save(const QString &name, const QString &line)
{
    TextFile file;
    file.assignFile(name);
    file.rewrite();
    file.writeLine(line);
    file.closeFile();
}

QByteArray native(const QString &name)
{
    return QFile::encodeName(name);
}

// A failure of the calls on paths that start with `folder`, and of every call on a
// descriptor, the first `left` times.
struct InjectedFailure {
    QByteArray folder;
    int error = 0;
    int left = 0;
    int failed = 0;
};
InjectedFailure injected;

bool injectFailure(const char *path)
{
    if (injected.left == 0 || (path && !QByteArray(path).startsWith(injected.folder)))
        return false;
    --injected.left;
    ++injected.failed;
    errno = injected.error;
    return true;
}

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsTurnedAway()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        const FileLock first(SaveDat);
        QCOMPARE(first.state(), FileLock::State::Held);
        QVERIFY(claimSaveFile(first));
        QVERIFY(dialogs.requests.empty());

        const FileLock second(SaveDat);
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
            const FileLock lock(SaveDat);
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
        QCOMPARE(FileLock(SaveDat).state(), FileLock::State::HeldByAnotherCopy);

        ::kill(child, SIGKILL);
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        // The killed copy's lock file is taken over, and goes with the next game.
        QCOMPARE(entriesOf(runtime.lockFolder()).size(), 1);
        QCOMPARE(FileLock(SaveDat).state(), FileLock::State::Held);
        QCOMPARE(entriesOf(), QStringList{});
        QCOMPARE(entriesOf(runtime.lockFolder()), QStringList{});
    }

    // A lock file goes with its game: a thousand folders played leave nothing behind.
    void lockFilesGoWithTheGame()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        int held = 0;
        for (int i = 0; i < 1000; ++i) {
            const QString folder = QString::number(i);
            QDir().mkdir(folder);
            const FileLock lock(folder + QStringLiteral("/Save.dat"));
            held += lock.state() == FileLock::State::Held ? 1 : 0;
        }
        QCOMPARE(held, 1000);
        QCOMPARE(entriesOf(runtime.lockFolder()), QStringList{});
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
        {
            const FileLock inY(QStringLiteral("Y/Save.dat"));
            QCOMPARE(inY.state(), FileLock::State::Held);
            QCOMPARE(FileLock(QStringLiteral("X/Save.dat")).state(), FileLock::State::HeldByAnotherCopy);
        }
        QCOMPARE(entriesOf(runtime.lockFolder()), QStringList{});
    }

    // A second copy of the same player that reaches the file by another road than the
    // first one: from another login (another runtime folder, as after su, on a second seat
    // or a second machine on the same home folder), through a bind mount, or a hard link
    // made after the first start. The lock on the file itself stops it, and it follows the
    // file through the saves, the first one that creates it too.
    void otherRoadsToTheSameFile_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("second");   // the name the second copy starts with
        QTest::addColumn<bool>("sameChannel"); // the second copy reaches the first one's window
        QTest::newRow("another login") << "login"
                                       << "Y/Save.dat" << false;
        QTest::newRow("another login, after saves") << "login, saves"
                                                    << "Y/Save.dat" << false;
        QTest::newRow("another login, after the first save") << "login, first save"
                                                             << "Y/Save.dat" << false;
        QTest::newRow("another login, the first copy through a link") << "login, link"
                                                                      << "Y/Save.dat" << false;
        QTest::newRow("hard link made before the start") << "link before"
                                                         << "X/Save.dat" << true;
        QTest::newRow("hard link made after the start") << "link after"
                                                        << "X/Save.dat" << false;
        QTest::newRow("hard link made after the start and a save") << "link after, save"
                                                                   << "X/Save.dat" << false;
        QTest::newRow("bind mount of the file") << "bind file"
                                                << "X/Save.dat" << false;
        QTest::newRow("bind mount of the folder") << "bind folder"
                                                  << "X/Save.dat" << true;
    }
    void otherRoadsToTheSameFile()
    {
        QFETCH(QString, road);
        QFETCH(QString, second);
        QFETCH(bool, sameChannel);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        QDir().mkdir(QStringLiteral("Y"));
        QDir().mkdir(QStringLiteral("X"));
        if (road != QLatin1String("login, first save"))
            writeBytes(QStringLiteral("Y/Save.dat"), "1000\r\n");
        if (road == QLatin1String("link before"))
            QVERIFY(::link("Y/Save.dat", "X/Save.dat") == 0);
        if (road == QLatin1String("login, link"))
            QVERIFY(::symlink("../Y/Save.dat", "X/Save.dat") == 0);
        bool mounted = false;
        if (road.startsWith(QLatin1String("bind"))) {
            if (::geteuid() != 0)
                QSKIP("a bind mount needs root");
            const bool file = road == QLatin1String("bind file");
            if (file)
                writeBytes(QStringLiteral("X/Save.dat"), "");
            const QByteArray from = native(directory.path() + (file ? "/Y/Save.dat" : "/Y"));
            const QByteArray to = native(directory.path() + (file ? "/X/Save.dat" : "/X"));
            if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0)
                QSKIP("this machine allows the test no bind mount");
            mounted = true;
        }
        const QByteArray mountPoint = native(directory.path()
                                             + (road == QLatin1String("bind file") ? "/X/Save.dat" : "/X"));
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ::umount2(mountPoint.constData(), MNT_DETACH);
        });

        const FileLock first(road == QLatin1String("login, link") ? QStringLiteral("X/Save.dat")
                                                                  : QStringLiteral("Y/Save.dat"));
        QCOMPARE(first.state(), FileLock::State::Held);
        if (road.contains(QLatin1String("saves"))) {
            save(QStringLiteral("Y/Save.dat"), QStringLiteral("1"));
            save(QStringLiteral("Y/Save.dat"), QStringLiteral("2"));
        }
        if (road == QLatin1String("login, first save"))
            save(QStringLiteral("Y/Save.dat"), QStringLiteral("1"));
        if (road.startsWith(QLatin1String("link after")))
            QVERIFY(::link("Y/Save.dat", "X/Save.dat") == 0);
        if (road == QLatin1String("link after, save"))
            save(QStringLiteral("Y/Save.dat"), QStringLiteral("1"));

        {
            const FileLock secondCopy(second);
            const FileLock::State state = road.startsWith(QLatin1String("login")) ? stateFromAnotherLogin(second)
                                                                                  : secondCopy.state();
            QCOMPARE(state, FileLock::State::HeldByAnotherCopy);
            if (!road.startsWith(QLatin1String("login"))) {
                const QStringList channels = activationChannels(secondCopy);
                QCOMPARE(!channels.isEmpty() && activationChannels(first).contains(channels.first()), sameChannel);
            }
        }
        // The first copy's lock stands after the second has gone.
        QCOMPARE(stateFromAnotherLogin(QStringLiteral("Y/Save.dat")), FileLock::State::HeldByAnotherCopy);
    }

    // Another player who shares the folder and its "Save.dat" with the player (a folder and
    // file their group may write): neither starts while the other plays.
    void anotherPlayerSharingTheFile()
    {
        if (::geteuid() != 0)
            QSKIP("needs a second user, which only root can be");
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        QVERIFY(::chown(".", 0, NobodyId) == 0 && ::chmod(".", 02775) == 0);
        writeBytes(SaveDat, "1000\r\n");
        QVERIFY(::chown("Save.dat", 0, NobodyId) == 0 && ::chmod("Save.dat", 0664) == 0);
        const QTemporaryDir othersRuntime;
        const QByteArray othersFolder = native(othersRuntime.path());
        QVERIFY(::chown(othersFolder.constData(), NobodyId, NobodyId) == 0
                && ::chmod(othersFolder.constData(), 0700) == 0);

        // The other player, in a process of their own: the lock's state, then waits.
        const auto startOtherPlayer = [&](int report) {
            const pid_t child = ::fork();
            if (child == 0) {
                qputenv("XDG_RUNTIME_DIR", othersFolder);
                if (::setresgid(NobodyId, NobodyId, NobodyId) != 0 || ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
                    ::_exit(2);
                const FileLock lock(SaveDat);
                const char state = char('0' + int(lock.state()));
                if (::write(report, &state, 1) != 1)
                    ::_exit(3);
                ::pause();
                ::_exit(0);
            }
            return child;
        };
        int report[2];
        QVERIFY(::pipe(report) == 0);
        {
            const FileLock mine(SaveDat);
            QCOMPARE(mine.state(), FileLock::State::Held);
            const pid_t other = startOtherPlayer(report[1]);
            char state = 0;
            QCOMPARE(::read(report[0], &state, 1), ssize_t(1));
            ::kill(other, SIGKILL);
            ::waitpid(other, nullptr, 0);
            QCOMPARE(state, char('0' + int(FileLock::State::HeldByAnotherCopy)));
        }
        const pid_t other = startOtherPlayer(report[1]);
        char state = 0;
        QCOMPARE(::read(report[0], &state, 1), ssize_t(1));
        QCOMPARE(state, char('0' + int(FileLock::State::Held)));
        const RecordedDialogs dialogs;
        const FileLock mine(SaveDat);
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
        ::close(report[0]);
        ::close(report[1]);
        QCOMPARE(mine.state(), FileLock::State::HeldByAnotherCopy);
        QVERIFY(!claimSaveFile(mine));
        QCOMPARE(dialogs.requests.size(), std::size_t(1));
        QCOMPARE(dialogs.requests[0].text, AlreadyRunning);
    }

    // Other programs' locks on the file itself, flock() or a range lock on its content,
    // are none of the game's business either.
    void unrelatedLocksOnTheFileDoNotStopTheGame()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        writeBytes(SaveDat, "1000\r\n");
        const int other = ::open("Save.dat", O_RDWR);
        QVERIFY(other >= 0);
        QVERIFY(::flock(other, LOCK_EX | LOCK_NB) == 0);
        struct flock content {};
        content.l_type = F_WRLCK;
        content.l_whence = SEEK_SET;
        content.l_len = 4096;
        QVERIFY(::fcntl(other, F_OFD_SETLK, &content) == 0);
        {
            const FileLock lock(SaveDat);
            QCOMPARE(lock.state(), FileLock::State::Held);
            QVERIFY(lock.holdsTheFile());
        }
        ::close(other);
        QCOMPARE(entriesOf(), QStringList{SaveDat});
    }

    // flock -x . sleep 60 &: another program's lock on the folder is none of the game's business.
    void unrelatedLockOnTheFolderDoesNotStopTheGame()
    {
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
        QVERIFY(folder >= 0);
        QVERIFY(::flock(folder, LOCK_EX | LOCK_NB) == 0);
        const FileLock lock(SaveDat);
        QCOMPARE(lock.state(), FileLock::State::Held);
        ::close(folder);
        QCOMPARE(entriesOf(), QStringList{});
    }

    // Where the save file's folder is odd, the lock is still had, or the load says what is wrong.
    void oddSaveFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileLock::State>("state");
        QTest::newRow("read-only folder") << "readonly/Save.dat" << FileLock::State::Held;
        QTest::newRow("folder that does not exist") << "missing/Save.dat" << FileLock::State::Unresolved;
    }
    void oddSaveFolders()
    {
        QFETCH(QString, name);
        QFETCH(FileLock::State, state);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        QDir().mkdir(QStringLiteral("readonly"));
        ::chmod("readonly", 0555);
        const FileLock lock(name);
        QCOMPARE(lock.state(), state);
        QVERIFY(claimSaveFile(lock));
        QVERIFY(dialogs.requests.empty());
        QCOMPARE(entriesOf(QStringLiteral("readonly")), QStringList{});
        ::chmod("readonly", 0755);
    }

    // Where the lock goes: the runtime folder where it is the player's own, else the cache
    // folder; and a folder there that the player did not make as the game makes it is
    // never used, nor run without: the game says so and ends.
    void lockFolderIsThePlayersOwn_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("lockedIn"); // runtime, cache, or "" for none
        QTest::newRow("runtime folder") << ""
                                        << "runtime";
        QTest::newRow("no runtime folder") << "unset"
                                           << "cache";
        QTest::newRow("relative runtime folder") << "relative"
                                                 << "cache";
        QTest::newRow("runtime folder open to all") << "runtime 0777"
                                                    << "cache";
        QTest::newRow("runtime folder of another user") << "runtime intruder"
                                                        << "cache";
        QTest::newRow("runtime folder is a link") << "runtime link"
                                                  << "cache";
        QTest::newRow("lock folder planted by another user") << "kugra intruder"
                                                             << "";
        QTest::newRow("lock folder open to the group") << "kugra 0770"
                                                       << "";
        QTest::newRow("lock folder 0755") << "kugra 0755"
                                          << "";
        QTest::newRow("lock folder is a link to the player's own") << "kugra link"
                                                                   << "";
        QTest::newRow("lock folder is a file") << "kugra file"
                                               << "";
        QTest::newRow("cache folder of another user") << "unset, cache intruder"
                                                      << "";
        QTest::newRow("cache folder open to all") << "unset, cache 0777"
                                                  << "";
        QTest::newRow("cache lock folder planted") << "unset, cache kugra intruder"
                                                   << "";
    }
    void lockFolderIsThePlayersOwn()
    {
        QFETCH(QString, situation);
        QFETCH(QString, lockedIn);
        if (situation.contains(QLatin1String("intruder")) && ::geteuid() != 0)
            QSKIP("needs a folder of another user, which only root can set up");
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        const QByteArray runtimePath = native(runtime.path());
        const QByteArray cachePath = native(runtime.cache());
        if (situation.contains(QLatin1String("unset")))
            qunsetenv("XDG_RUNTIME_DIR");
        if (situation == QLatin1String("relative"))
            qputenv("XDG_RUNTIME_DIR", "run");
        if (situation == QLatin1String("runtime 0777"))
            QVERIFY(::chmod(runtimePath.constData(), 0777) == 0);
        if (situation == QLatin1String("runtime intruder"))
            QVERIFY(::chown(runtimePath.constData(), IntruderId, IntruderId) == 0);
        if (situation == QLatin1String("runtime link")) {
            QVERIFY(::symlink(runtimePath.constData(), "runtime-link") == 0);
            qputenv("XDG_RUNTIME_DIR", native(directory.path() + QStringLiteral("/runtime-link")));
        }
        const QByteArray planted = (situation.contains(QLatin1String("cache")) ? cachePath : runtimePath) + "/kugra";
        if (situation.contains(QLatin1String("kugra")) && !situation.contains(QLatin1String("file"))
            && !situation.contains(QLatin1String("link")))
            QVERIFY(::mkdir(planted.constData(), 0700) == 0);
        if (situation.contains(QLatin1String("kugra intruder")))
            QVERIFY(::chown(planted.constData(), IntruderId, IntruderId) == 0);
        if (situation == QLatin1String("kugra 0770"))
            QVERIFY(::chmod(planted.constData(), 0770) == 0);
        if (situation == QLatin1String("kugra 0755"))
            QVERIFY(::chmod(planted.constData(), 0755) == 0);
        if (situation == QLatin1String("kugra link")) {
            QVERIFY(::mkdir("own", 0700) == 0);
            QVERIFY(::symlink(native(directory.path() + QStringLiteral("/own")).constData(), planted.constData()) == 0);
        }
        if (situation == QLatin1String("kugra file")) {
            writeBytes(QFile::decodeName(planted), "");
            QVERIFY(::chmod(planted.constData(), 0700) == 0);
        }
        if (situation == QLatin1String("unset, cache intruder"))
            QVERIFY(::chown(cachePath.constData(), IntruderId, IntruderId) == 0);
        if (situation == QLatin1String("unset, cache 0777"))
            QVERIFY(::chmod(cachePath.constData(), 0777) == 0);

        {
            const FileLock lock(SaveDat);
            if (lockedIn.isEmpty()) {
                QCOMPARE(lock.state(), FileLock::State::Failed);
                // Refused for what it is, not tried and failed on.
                QCOMPARE(lock.error(), 0);
                QVERIFY(!claimSaveFile(lock));
                QCOMPARE(dialogs.requests.size(), std::size_t(1));
                QVERIFY2(dialogs.requests[0].text.startsWith(
                             QStringLiteral("Das Spiel kann „Save.dat“ nicht für sich sperren: ")),
                         qPrintable(dialogs.requests[0].text));
                QVERIFY(dialogs.requests[0].text.contains(QFile::decodeName(lock.folder())));
            } else {
                QCOMPARE(lock.state(), FileLock::State::Held);
                QVERIFY(claimSaveFile(lock));
                QVERIFY(dialogs.requests.empty());
                const QByteArray expected = (lockedIn == QLatin1String("runtime") ? runtimePath : cachePath) + "/kugra";
                QCOMPARE(lock.folder(), expected);
                QCOMPARE(entriesOf(QFile::decodeName(expected)).size(), 1);
            }
        }
        // Nothing new in a folder the player does not own alone.
        if (situation.contains(QLatin1String("intruder")) || situation.contains(QLatin1String("07"))
            || situation.contains(QLatin1String("link"))) {
            if (QFileInfo(QFile::decodeName(planted)).isDir())
                QCOMPARE(entriesOf(QFile::decodeName(planted)), QStringList{});
        }
        QCOMPARE(entriesOf().filter(QStringLiteral(".lock")), QStringList{});
        ::chmod(runtimePath.constData(), 0700);
        ::chown(runtimePath.constData(), 0, 0);
        ::chown(cachePath.constData(), 0, 0);
    }

    // The lock's own calls go through the table of system calls, so that a failure of each
    // is seen as what it is: a lock that another holder has is another copy; a failure that
    // passes is waited out; any other failure ends the game with a box instead of letting
    // it play unlocked; an interrupted call is made again.
    void lockCallFailures_data()
    {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("times");
        QTest::addColumn<FileLock::State>("state");
        QTest::newRow("held elsewhere") << QByteArray("flock") << EWOULDBLOCK << 1
                                        << FileLock::State::HeldByAnotherCopy;
        QTest::newRow("flock: input/output error once") << QByteArray("flock") << EIO << 1 << FileLock::State::Held;
        QTest::newRow("flock: input/output error for good")
            << QByteArray("flock") << EIO << 100 << FileLock::State::Failed;
        QTest::newRow("no locks on this file system")
            << QByteArray("flock") << ENOLCK << 100 << FileLock::State::Failed;
        QTest::newRow("flock interrupted once") << QByteArray("flock") << EINTR << 1 << FileLock::State::Held;
        QTest::newRow("lstat: input/output error once") << QByteArray("lstat") << EIO << 1 << FileLock::State::Held;
        QTest::newRow("lstat: input/output error for good")
            << QByteArray("lstat") << EIO << 100 << FileLock::State::Failed;
        QTest::newRow("mkdir: no memory once") << QByteArray("mkdir") << ENOMEM << 1 << FileLock::State::Held;
        QTest::newRow("mkdir: read-only file system") << QByteArray("mkdir") << EROFS << 100 << FileLock::State::Failed;
        QTest::newRow("open: too many open files in the system once")
            << QByteArray("open") << ENFILE << 1 << FileLock::State::Held;
        QTest::newRow("open: refused") << QByteArray("open") << EACCES << 100 << FileLock::State::Failed;
        // The save file's own name: a passing fault there is no "nothing to lock" either.
        QTest::newRow("lstat of Save.dat: input/output error once")
            << QByteArray("lstat Save.dat") << EIO << 1 << FileLock::State::Held;
        QTest::newRow("lstat of Save.dat: input/output error for good")
            << QByteArray("lstat Save.dat") << EIO << 100 << FileLock::State::Failed;
        QTest::newRow("range lock on Save.dat: no locks for the moment")
            << QByteArray("lockRange Save.dat") << ENOLCK << 1 << FileLock::State::Held;
        QTest::newRow("stat of its folder: no memory for good")
            << QByteArray("stat Save.dat") << ENOMEM << 100 << FileLock::State::Failed;
    }
    void lockCallFailures()
    {
        QFETCH(QByteArray, call);
        QFETCH(int, error);
        QFETCH(int, times);
        QFETCH(FileLock::State, state);
        const PrivateRuntimeFolder runtime;
        const TemporaryWorkingDirectory directory;
        const RecordedDialogs dialogs;
        const bool onTheSaveFile = call.endsWith(" Save.dat");
        injected = {onTheSaveFile ? QByteArray(".") : native(runtime.lockFolder()), error, times, 0};
        if (onTheSaveFile) {
            writeBytes(SaveDat, "1000\r\n");
            call.chop(9);
            if (call == "lstat") // the save file's name, not its folder
                injected.folder = "Save.dat";
        }
        if (call == "stat")
            fileCalls().stat = [](const char *path, struct stat *status) {
                return injectFailure(path) ? -1 : systemFileCalls().stat(path, status);
            };
        if (call == "flock")
            fileCalls().flock = [](int fd, int operation) {
                return injectFailure(nullptr) ? -1 : systemFileCalls().flock(fd, operation);
            };
        if (call == "lstat")
            fileCalls().lstat = [](const char *path, struct stat *status) {
                return injectFailure(path) ? -1 : systemFileCalls().lstat(path, status);
            };
        if (call == "lockRange")
            fileCalls().lockRange = [](int fd, int command, struct flock *range) {
                return injectFailure(nullptr) ? -1 : systemFileCalls().lockRange(fd, command, range);
            };
        if (call == "mkdir")
            fileCalls().mkdir = [](const char *path, mode_t mode) {
                return injectFailure(path) ? -1 : systemFileCalls().mkdir(path, mode);
            };
        if (call == "open")
            fileCalls().open = [](const char *path, int flags, mode_t mode) {
                return injectFailure(path) ? -1 : systemFileCalls().open(path, flags, mode);
            };
        const FileLock lock(SaveDat);
        fileCalls() = systemFileCalls();
        QVERIFY(injected.failed > 0);
        QCOMPARE(lock.state(), state);
        QCOMPARE(claimSaveFile(lock), state == FileLock::State::Held);
        // The lock on the file itself too, which the copies of other logins meet.
        if (onTheSaveFile && state == FileLock::State::Held)
            QVERIFY(lock.holdsTheFile());
        if (state == FileLock::State::Failed) {
            QCOMPARE(dialogs.requests.size(), std::size_t(1));
            QVERIFY(dialogs.requests[0].text.startsWith(
                QStringLiteral("Das Spiel kann „Save.dat“ nicht für sich sperren: ")));
        }
    }
};

QTEST_MAIN(TestSingleCopy)
#include "test_singlecopy.moc"
