// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "Save.dat" as players' folders really hold it: another user's file, links, special
// files, huge files, folders that refuse changes, and bytes no save writes. Each case
// goes through the program's real start-up load and its real save.

#include "countersfixture.h"
#include "fileprobes.h"
#include "programrun.h"
#include "testsupport.h"

#include "game/savefile.h"
#include "platform/rtl/filelock.h"
#include "platform/rtl/systemcalls.h"

#include <QTest>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Situation {
    OtherUsersReadableFile,
    OtherUsersPrivateFile,
    Link,
    DanglingLink,
    LinkToDevice,
    LinkLoop,
    HiddenBehindFolder,
    Pipe,
    Directory,
    HugeFile,
    ReadOnlyFolder,
    StickyFolder,
    NulBytes,
    EndOfFileMark,
    EuroByte,
    PlantedLink,
    PlantedLinkClosedStickyFolder,
    PlantedLinkByFolderOwner,
    PlantedLinkSharedFolder,
    PlantedLinkGroupWritableFolder,
    PlantedLinkOthersWritableFolder,
    PlayersLinkInStickyFolder,
    PlantedLinkBehindPlayersLink,
    WriteOnlyFile,
    ReadFailsWithEIO,
    TwoHardLinks,
    OtherUsersFileSavedByRoot,
    GroupsSharedFile,
    GroupOnlyFile,
    OthersOnlyFile,
    ShortWriteInPlace,
    LinkFromSecondFolder,
    UnrelatedFolderLock,
    PlayersTmpBackup,
};

const Counters ExampleCounters{3, 12, 5, 1, 0, 0, 0, 0};
const QByteArray ExampleFile = saveFileBytes(-110, ExampleCounters);
const Counters SavedCounters{4, 17, 6, 1, 0, 0, 0, 0};
const QByteArray SavedFile = saveFileBytes(-120, SavedCounters);
const QString Refused = QStringLiteral("Dateizugriff verweigert.");

QByteArray path(const QString &name)
{
    return QFile::encodeName(name);
}

ssize_t readFailingWithEIO(int, void *, size_t)
{
    errno = EIO;
    return -1;
}

// Makes every write beyond `bytes` fail with EFBIG, as `prlimit --fsize` does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// Root's files are "another user's" for nobody; what the player owns goes to nobody.
void giveToNobody(const char *folder)
{
    if (ActingAsNobody::possible())
        QVERIFY(::chown(folder, NobodyId, NobodyId) == 0);
}

// Root again for a moment, inside an ActingAsNobody.
class ActingAsRoot {
public:
    ActingAsRoot()
    {
        if (::seteuid(0) != 0)
            qFatal("cannot act as root again");
    }
    ~ActingAsRoot()
    {
        if (::seteuid(NobodyId) != 0)
            qFatal("cannot act as nobody again");
    }
    ActingAsRoot(const ActingAsRoot &) = delete;
    ActingAsRoot &operator=(const ActingAsRoot &) = delete;
};

} // namespace

class TestSaveSituations : public QObject {
    Q_OBJECT
private slots:
    // A runtime folder of the player's for the lock.
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        const QByteArray runtime = path(m_runtime->path());
        ::chmod(runtime.constData(), 0700);
        giveToNobody(runtime.constData());
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    void cleanup()
    {
        fileCalls() = systemFileCalls();
        qunsetenv("XDG_RUNTIME_DIR");
        m_runtime.reset();
    }

    void loadAndSave_data()
    {
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<bool>("needsAnotherUser");
        // The error box at start-up ("" for none), the balance the game starts with.
        QTest::addColumn<QString>("loadBox");
        QTest::addColumn<qint32>("balance");
        // The error box of a later save, and the file that then holds the data.
        QTest::addColumn<QString>("saveBox");
        QTest::addColumn<QString>("dataFile");

        QTest::newRow("another user's file, 0644")
            << Situation::OtherUsersReadableFile << true << "" << -110 << Refused << "Save.dat";
        QTest::newRow("another user's file, 0600")
            << Situation::OtherUsersPrivateFile << true << Refused << 1000 << Refused << "Save.dat";
        QTest::newRow("link") << Situation::Link << false << "" << -110 << ""
                              << "synced/Save.dat";
        QTest::newRow("dangling link") << Situation::DanglingLink << false << "" << 1000 << ""
                                       << "synced/Save.dat";
        QTest::newRow("link to /dev/zero") << Situation::LinkToDevice << false << Refused << 1000 << Refused << "";
        QTest::newRow("loop of links") << Situation::LinkLoop << false << "E/A-Fehler 31." << 1000 << "E/A-Fehler 31."
                                       << "";
        QTest::newRow("link into a folder nobody may search")
            << Situation::HiddenBehindFolder << true << Refused << 1000 << Refused << "locked/Save.dat";
        QTest::newRow("named pipe") << Situation::Pipe << false << Refused << 1000 << Refused << "";
        QTest::newRow("directory") << Situation::Directory << false << "" << 1000 << Refused << "";
        QTest::newRow("300 MB file") << Situation::HugeFile << false << "" << -110 << ""
                                     << "Save.dat";
        QTest::newRow("read-only folder") << Situation::ReadOnlyFolder << false << "" << -110 << ""
                                          << "Save.dat";
        QTest::newRow("sticky folder, another user's world-writable file")
            << Situation::StickyFolder << true << "" << -110 << ""
            << "Save.dat";
        QTest::newRow("NUL bytes") << Situation::NulBytes << false
                                   << QStringLiteral("'12%1' ist kein gültiger Integerwert.").arg(QChar(0)) << 1000
                                   << ""
                                   << "Save.dat";
        QTest::newRow("code 26 ends the file")
            << Situation::EndOfFileMark << false << "'' ist kein gültiger Integerwert." << -1 << ""
            << "Save.dat";
        QTest::newRow("byte 0x80 is the euro sign")
            << Situation::EuroByte << false << "'1000€' ist kein gültiger Integerwert." << 1000 << ""
            << "Save.dat";
        // ln -s /home/PLAYER/notes.txt /tmp/Save.dat by a third user: whoever made a link
        // that is neither the player nor root, it is refused, and the file behind it is
        // neither quoted, written nor erased, whatever fs.protected_symlinks says.
        QTest::newRow("link planted by another user in a sticky folder")
            << Situation::PlantedLink << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("link planted in a sticky folder not open to all")
            << Situation::PlantedLinkClosedStickyFolder << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("link made by the sticky folder's owner")
            << Situation::PlantedLinkByFolderOwner << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("link planted in a shared folder, not sticky")
            << Situation::PlantedLinkSharedFolder << true << Refused << 1000 << Refused << "notes.txt";
        // Another user may write the folder through its group's bits alone, or its others' alone.
        QTest::newRow("link planted in a folder the other user's group may write")
            << Situation::PlantedLinkGroupWritableFolder << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("link planted in a folder only others may write")
            << Situation::PlantedLinkOthersWritableFolder << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("the player's own link in a sticky folder")
            << Situation::PlayersLinkInStickyFolder << true << "" << -110 << ""
            << "notes.txt";
        // Every link on the way is looked at, not only the first.
        QTest::newRow("link planted behind the player's own link")
            << Situation::PlantedLinkBehindPlayersLink << true << Refused << 1000 << Refused << "notes.txt";
        QTest::newRow("file only the player may write, nobody read")
            << Situation::WriteOnlyFile << true << Refused << 1000 << Refused << "Save.dat";
        QTest::newRow("read fails with EIO")
            << Situation::ReadFailsWithEIO << false << "E/A-Fehler 1117." << 1000 << "E/A-Fehler 1117."
            << "Save.dat";
        QTest::newRow("two hard links") << Situation::TwoHardLinks << false << "" << -110 << ""
                                        << "backup.dat";
        QTest::newRow("another user's writable file saved by root")
            << Situation::OtherUsersFileSavedByRoot << true << "" << -110 << ""
            << "Save.dat";
        QTest::newRow("another user's file the player's group may write")
            << Situation::GroupsSharedFile << true << "" << -110 << ""
            << "Save.dat";
        // Write permission through the group's or the others' bits alone, none for the owner.
        QTest::newRow("another user's file only the player's group may use")
            << Situation::GroupOnlyFile << true << "" << -110 << ""
            << "Save.dat";
        QTest::newRow("another user's file only others may use")
            << Situation::OthersOnlyFile << true << "" << -110 << ""
            << "Save.dat";
        QTest::newRow("short write in place, then a load")
            << Situation::ShortWriteInPlace << true << "" << -110 << "E/A-Fehler 112."
            << "Save.dat";
        QTest::newRow("link from a second folder, a copy in each")
            << Situation::LinkFromSecondFolder << false << "" << -110 << ""
            << "Y/Save.dat";
        QTest::newRow("unrelated flock on the folder") << Situation::UnrelatedFolderLock << false << "" << -110 << ""
                                                       << "Save.dat";
        QTest::newRow("the player's Save.dat.tmp-backup") << Situation::PlayersTmpBackup << false << "" << -110 << ""
                                                          << "Save.dat";
    }
    void loadAndSave()
    {
        QFETCH(Situation, situation);
        QFETCH(bool, needsAnotherUser);
        QFETCH(QString, loadBox);
        QFETCH(qint32, balance);
        QFETCH(QString, saveBox);
        QFETCH(QString, dataFile);
        const bool asNobody = ActingAsNobody::possible();
        if (needsAnotherUser && !asNobody)
            QSKIP("needs a file of another user, which only root can set up");

        const TemporaryWorkingDirectory directory;
        // Nobody must reach the working directory; by default it is nobody's own folder.
        ::chmod(".", 0755);
        giveToNobody(".");

        QByteArray before; // what dataFile holds at the start
        switch (situation) {
        case Situation::OtherUsersReadableFile:
        case Situation::OtherUsersPrivateFile:
            writeBytes("Save.dat", before = ExampleFile);
            ::chmod("Save.dat", situation == Situation::OtherUsersPrivateFile ? 0600 : 0644);
            break;
        case Situation::Link:
            QDir().mkdir("synced");
            giveToNobody("synced");
            writeBytes("synced/Save.dat", before = ExampleFile);
            giveToNobody("synced/Save.dat");
            QVERIFY(::symlink("synced/Save.dat", "Save.dat") == 0);
            break;
        case Situation::DanglingLink:
            QDir().mkdir("synced");
            giveToNobody("synced");
            QVERIFY(::symlink(path(directory.path() + "/synced/Save.dat").constData(), "Save.dat") == 0);
            break;
        case Situation::LinkToDevice: QVERIFY(::symlink("/dev/zero", "Save.dat") == 0); break;
        case Situation::LinkLoop: QVERIFY(::symlink("Save.dat", "Save.dat") == 0); break;
        case Situation::HiddenBehindFolder:
            QDir().mkdir("locked");
            writeBytes("locked/Save.dat", before = ExampleFile);
            ::chmod("locked", 0700);
            QVERIFY(::symlink("locked/Save.dat", "Save.dat") == 0);
            break;
        case Situation::Pipe: QVERIFY(::mkfifo("Save.dat", 0666) == 0); break;
        case Situation::Directory: QDir().mkdir("Save.dat"); break;
        case Situation::HugeFile: {
            writeBytes("Save.dat", ExampleFile);
            QVERIFY(::truncate("Save.dat", 300 * 1024 * 1024) == 0);
            giveToNobody("Save.dat");
            break;
        }
        case Situation::ReadOnlyFolder:
            writeBytes("Save.dat", before = ExampleFile);
            ::chmod("Save.dat", 0644);
            giveToNobody("Save.dat");
            ::chmod(".", 0555);
            break;
        case Situation::StickyFolder:
            QVERIFY(::chown(".", 0, 0) == 0);
            ::chmod(".", 01777);
            writeBytes("Save.dat", before = ExampleFile);
            ::chmod("Save.dat", 0666);
            break;
        case Situation::NulBytes:
            writeBytes("Save.dat", before = QByteArray("12\0", 3) + "\r\n" + ExampleFile.mid(6));
            break;
        case Situation::EndOfFileMark: writeBytes("Save.dat", before = "-1\x1a\r\n" + ExampleFile.mid(6)); break;
        case Situation::EuroByte: writeBytes("Save.dat", before = "1000\x80\r\n" + ExampleFile.mid(6)); break;
        case Situation::PlantedLink:
        case Situation::PlantedLinkClosedStickyFolder:
        case Situation::PlantedLinkByFolderOwner:
        case Situation::PlantedLinkSharedFolder:
        case Situation::PlantedLinkGroupWritableFolder:
        case Situation::PlantedLinkOthersWritableFolder:
        case Situation::PlayersLinkInStickyFolder: {
            const uid_t folderOwner = situation == Situation::PlantedLinkClosedStickyFolder
                    || situation == Situation::PlantedLinkByFolderOwner
                ? IntruderId
                : 0;
            const gid_t folderGroup = situation == Situation::PlantedLinkGroupWritableFolder ? IntruderId : 0;
            QVERIFY(::chown(".", folderOwner, folderGroup) == 0);
            mode_t folderMode = 01777;
            switch (situation) {
            case Situation::PlantedLinkClosedStickyFolder: folderMode = 01755; break;
            case Situation::PlantedLinkSharedFolder: folderMode = 0777; break;
            case Situation::PlantedLinkGroupWritableFolder: folderMode = 0775; break;
            case Situation::PlantedLinkOthersWritableFolder: folderMode = 0757; break;
            default: break;
            }
            ::chmod(".", folderMode);
            writeBytes("notes.txt", before = ExampleFile);
            giveToNobody("notes.txt");
            QVERIFY(::symlink(path(directory.path() + "/notes.txt").constData(), "Save.dat") == 0);
            const uid_t linkOwner = situation == Situation::PlayersLinkInStickyFolder ? NobodyId : IntruderId;
            QVERIFY(::lchown("Save.dat", linkOwner, linkOwner) == 0);
            break;
        }
        case Situation::PlantedLinkBehindPlayersLink:
            QDir().mkdir("shared");
            ::chmod("shared", 01777);
            writeBytes("notes.txt", before = ExampleFile);
            giveToNobody("notes.txt");
            QVERIFY(::symlink(path(directory.path() + "/notes.txt").constData(), "shared/Save.dat") == 0);
            QVERIFY(::lchown("shared/Save.dat", IntruderId, IntruderId) == 0);
            QVERIFY(::symlink("shared/Save.dat", "Save.dat") == 0);
            QVERIFY(::lchown("Save.dat", NobodyId, NobodyId) == 0);
            break;
        case Situation::WriteOnlyFile:
            writeBytes("Save.dat", before = ExampleFile);
            giveToNobody("Save.dat");
            ::chmod("Save.dat", 0200);
            break;
        case Situation::ReadFailsWithEIO:
            writeBytes("Save.dat", before = ExampleFile);
            giveToNobody("Save.dat");
            fileCalls().read = readFailingWithEIO;
            break;
        case Situation::TwoHardLinks:
            writeBytes("Save.dat", before = ExampleFile);
            giveToNobody("Save.dat");
            QVERIFY(::link("Save.dat", "backup.dat") == 0);
            break;
        case Situation::OtherUsersFileSavedByRoot:
            writeBytes("Save.dat", before = ExampleFile);
            ::chmod("Save.dat", 0600);
            giveToNobody("Save.dat");
            break;
        case Situation::GroupsSharedFile:
            writeBytes("Save.dat", before = ExampleFile);
            QVERIFY(::chown("Save.dat", 0, NobodyId) == 0);
            ::chmod("Save.dat", 0664);
            break;
        case Situation::GroupOnlyFile:
        case Situation::OthersOnlyFile:
            writeBytes("Save.dat", before = ExampleFile);
            QVERIFY(::chown("Save.dat", 0, situation == Situation::GroupOnlyFile ? NobodyId : 0) == 0);
            ::chmod("Save.dat", situation == Situation::GroupOnlyFile ? 0060 : 0006);
            break;
        case Situation::ShortWriteInPlace:
            writeBytes("Save.dat", before = ExampleFile);
            ::chmod("Save.dat", 0644);
            giveToNobody("Save.dat");
            ::chmod(".", 0555);
            break;
        case Situation::LinkFromSecondFolder:
            QDir().mkdir("Y");
            writeBytes("Y/Save.dat", before = ExampleFile);
            giveToNobody("Y");
            giveToNobody("Y/Save.dat");
            QDir().mkdir("X");
            giveToNobody("X");
            QVERIFY(::symlink("../Y/Save.dat", "X/Save.dat") == 0);
            QVERIFY(::symlink("Y/Save.dat", "Save.dat") == 0);
            break;
        case Situation::UnrelatedFolderLock:
        case Situation::PlayersTmpBackup:
            writeBytes("Save.dat", before = ExampleFile);
            giveToNobody("Save.dat");
            writeBytes("Save.dat.tmp-backup", "the player's own");
            giveToNobody("Save.dat.tmp-backup");
            break;
        }
        // Another program's lock on the folder, held for the whole run.
        const int lockedFolder = situation == Situation::UnrelatedFolderLock ? ::open(".", O_RDONLY | O_DIRECTORY) : -1;
        if (lockedFolder >= 0)
            QVERIFY(::flock(lockedFolder, LOCK_EX | LOCK_NB) == 0);
        if (situation == Situation::NulBytes || situation == Situation::EndOfFileMark
            || situation == Situation::EuroByte)
            giveToNobody("Save.dat");
        const struct stat saveDatBefore = linkStatus("Save.dat");
        const uid_t dataOwnerBefore = dataFile.isEmpty() ? 0 : linkStatus(dataFile).st_uid;
        const gid_t dataGroupBefore = dataFile.isEmpty() ? 0 : linkStatus(dataFile).st_gid;
        const mode_t dataModeBefore = dataFile.isEmpty() ? 0 : linkStatus(dataFile).st_mode & 07777;

        {
            std::unique_ptr<ActingAsNobody> nobody;
            if (asNobody && situation != Situation::OtherUsersFileSavedByRoot)
                nobody = std::make_unique<ActingAsNobody>();
            std::unique_ptr<FileLock> lock;
            if (situation == Situation::UnrelatedFolderLock || situation == Situation::LinkFromSecondFolder) {
                lock = std::make_unique<FileLock>(saveFileName());
                QCOMPARE(lock->state(), FileLock::State::Held);
            }
            const long peakBefore = peakResidentKilobytes();
            ProgramRun run;
            if (situation == Situation::HugeFile)
                QVERIFY2(peakResidentKilobytes() - peakBefore < 64 * 1024, "the load read far more than nine lines");
            QCOMPARE(run.errors(), loadBox.isEmpty() ? QStringList{} : QStringList{loadBox});
            QCOMPARE(Form1->Balance, balance);
            fileCalls().read = systemFileCalls().read;
            if (situation == Situation::LinkFromSecondFolder)
                QCOMPARE(FileLock(QStringLiteral("X/Save.dat")).state(), FileLock::State::HeldByAnotherCopy);

            run.clearDialogs();
            Form1->Balance = -120;
            Form1->Statistics = statisticsOf(SavedCounters);
            {
                std::unique_ptr<FileSizeLimit> limit;
                if (situation == Situation::ShortWriteInPlace)
                    limit = std::make_unique<FileSizeLimit>(20);
                QCOMPARE(run.save(), saveBox.isEmpty());
            }
            QCOMPARE(run.errors(), saveBox.isEmpty() ? QStringList{} : QStringList{saveBox});
            // A file the player may read but not write is not erased, though the player's
            // folder would let it go.
            if (situation == Situation::OtherUsersReadableFile) {
                run.clearDialogs();
                QVERIFY(!run.reset());
                QCOMPARE(run.errors(), QStringList{Refused});
            }
            // What could not be read is not erased either.
            if (!loadBox.isEmpty() && !loadBox.contains(u'\'')) {
                run.clearDialogs();
                QVERIFY(!run.reset());
                QCOMPARE(run.errors(), QStringList{loadBox});
                QCOMPARE(Form1->Balance, -120);
                // No save of this run can go through, so closing says why once more and
                // still ends the game instead of never letting it close.
                run.clearDialogs();
                TCloseAction action = caHide;
                QVERIFY(Application->guard([&] { Form1->FormClose(Form1, action); }));
                QCOMPARE(run.errors(), QStringList{loadBox});
            }
        }
        if (lockedFolder >= 0)
            ::close(lockedFolder);
        ::chmod(".", 0755);
        if (QFileInfo::exists("locked"))
            ::chmod("locked", 0755);

        // "Save.dat" itself stays what it was: a link stays a link, a pipe a pipe.
        const struct stat saveDatAfter = linkStatus("Save.dat");
        QCOMPARE(saveDatAfter.st_mode & S_IFMT, saveDatBefore.st_mode & S_IFMT);
        if (!dataFile.isEmpty()) {
            QCOMPARE(readBytes(dataFile), saveBox.isEmpty() ? SavedFile : before);
            if (before.size()) {
                QCOMPARE(linkStatus(dataFile).st_uid, dataOwnerBefore);
                QCOMPARE(linkStatus(dataFile).st_gid, dataGroupBefore);
                QCOMPARE(linkStatus(dataFile).st_mode & 07777, dataModeBefore);
            }
        }
        for (const QString &folder :
             {QStringLiteral("."), QStringLiteral("synced"), QStringLiteral("locked"), QStringLiteral("Y")})
            QCOMPARE(replacementsIn(folder), QStringList{});
        if (situation == Situation::PlayersTmpBackup || situation == Situation::UnrelatedFolderLock)
            QCOMPARE(readBytes("Save.dat.tmp-backup"), QByteArray("the player's own"));
        if (situation == Situation::TwoHardLinks)
            QCOMPARE(readBytes("Save.dat"), SavedFile);
        if (dataFile == QLatin1String("notes.txt"))
            QCOMPARE(linkStatus("notes.txt").st_uid, NobodyId);
        if (situation == Situation::OtherUsersFileSavedByRoot)
            QCOMPARE(linkStatus("Save.dat").st_mode & 07777, mode_t(0600));
        // The next start finds a whole state: after the short write, the old one.
        if (situation == Situation::ShortWriteInPlace || situation == Situation::WriteOnlyFile) {
            ::chmod("Save.dat", 0644);
            ProgramRun next;
            QCOMPARE(next.errors(), QStringList{});
            QCOMPARE(Form1->Balance, -110);
        }
    }

    // The reset erases what the save writes: the file behind the link, never the link
    // itself, and nothing that is not a regular file.
    void resetThroughLink_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("resetBox");
        QTest::newRow("link to a file") << QByteArray("synced/Save.dat") << QString();
        QTest::newRow("link to /dev/zero") << QByteArray("/dev/zero") << Refused;
    }
    void resetThroughLink()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, resetBox);
        const TemporaryWorkingDirectory directory;
        QDir().mkdir("synced");
        writeBytes("synced/Save.dat", ExampleFile);
        QVERIFY(::symlink(target.constData(), "Save.dat") == 0);

        ProgramRun run;
        run.clearDialogs();
        QCOMPARE(run.reset(), resetBox.isEmpty());
        QCOMPARE(run.errors(), resetBox.isEmpty() ? QStringList{} : QStringList{resetBox});
        QVERIFY(S_ISLNK(linkStatus("Save.dat").st_mode));
        if (!resetBox.isEmpty()) {
            QVERIFY(S_ISCHR(linkStatus("/dev/zero").st_mode));
            return;
        }
        QVERIFY(!QFileInfo::exists("synced/Save.dat"));
        QVERIFY(run.save());
        QCOMPARE(readBytes("synced/Save.dat"), saveFileBytes(1000));
        QVERIFY(S_ISLNK(linkStatus("Save.dat").st_mode));
    }

    // A shared folder (0777, not sticky) lets another user swap the player's "Save.dat" for a
    // link to the player's notes while the game runs: the load went well, but the save and
    // the reset that follow refuse the link on their own, and the notes stay as they were.
    void linkPlantedAfterTheLoad()
    {
        if (!ActingAsNobody::possible())
            QSKIP("needs a link of another user, which only root can set up");
        const TemporaryWorkingDirectory directory;
        ::chmod(".", 0777);
        writeBytes("Save.dat", ExampleFile);
        giveToNobody("Save.dat");
        writeBytes("notes.txt", "meine Notizen");
        giveToNobody("notes.txt");
        const ActingAsNobody nobody;
        ProgramRun run;
        QCOMPARE(run.errors(), QStringList{});
        QCOMPARE(Form1->Balance, -110);
        {
            // The other user's doing, in the middle of the game.
            const ActingAsRoot root;
            QVERIFY(::unlink("Save.dat") == 0);
            QVERIFY(::symlink(path(directory.path() + "/notes.txt").constData(), "Save.dat") == 0);
            QVERIFY(::lchown("Save.dat", IntruderId, IntruderId) == 0);
        }
        run.clearDialogs();
        QVERIFY(!run.save());
        QCOMPARE(run.errors(), QStringList{Refused});
        run.clearDialogs();
        QVERIFY(!run.reset());
        QCOMPARE(run.errors(), QStringList{Refused});
        QCOMPARE(readBytes("notes.txt"), QByteArray("meine Notizen"));
        QVERIFY(S_ISLNK(linkStatus("Save.dat").st_mode));
        QCOMPARE(replacementsIn(), QStringList{});
    }

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

QTEST_MAIN(TestSaveSituations)
#include "test_savesituations.moc"
