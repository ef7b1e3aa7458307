// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every system call of the load, the save and the reset's erase fails once, in turn,
// with each of the errors a real disk gives. Whatever fails, "Save.dat" holds the old or
// the new nine lines, the error box names the error, nothing is left behind, and the
// next save goes through. An operation may report success only where the failed call is
// one of the few listed below whose failure it can soundly work around.
// KUGRA_TRACE_FAULTS=1 prints each failed call and what became of it.

#include "countersfixture.h"
#include "fileprobes.h"
#include "programrun.h"
#include "testsupport.h"

#include "game/savefile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/systemcalls.h"

#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// What the failed call was: which member of the table, and what it was given, so that
// the test can tell the replacement's close from the close of a file only read.
struct CallRecord {
    const char *name = "";
    QByteArray path; // the path it names; the new name for a rename or a link
    int flags = 0;   // open()'s flags, or the flags the descriptor was opened with
    bool onDescriptor = false;
    bool onDirectory = false; // the descriptor is a directory's

    bool is(const char *call) const { return std::strcmp(name, call) == 0; }
    bool writes() const { return (flags & O_ACCMODE) != O_RDONLY; }
    QByteArray text() const
    {
        QByteArray text = name;
        if (onDescriptor)
            text += onDirectory ? " of a directory"
                : writes()      ? " of a file open for writing"
                                : " of a file open for reading";
        if (!path.isEmpty())
            text += " \"" + path + '"';
        if (is("open"))
            text += " flags 0" + QByteArray::number(flags, 8);
        return text;
    }
};

void describe(CallRecord &record, const char *path, auto...)
{
    record.path = path;
}

void describe(CallRecord &record, const char *path, int flags, mode_t)
{
    record.path = path;
    record.flags = flags;
}

void describe(CallRecord &record, const char *, const char *to)
{
    record.path = to;
}

void describe(CallRecord &record, int, const char *, int, const char *to, int)
{
    record.path = to;
}

// Looked at with the real calls, before the wrapped call can release the descriptor.
void describe(CallRecord &record, int fd, auto...)
{
    record.onDescriptor = true;
    record.flags = ::fcntl(fd, F_GETFL);
    struct stat status;
    record.onDirectory = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

void describe(CallRecord &, DIR *)
{}

// Counts the calls through the table and fails the one numbered failAt (from 1).
struct Injector {
    int calls = 0;
    int failAt = 0;
    int error = 0;
    int injected = 0;
    CallRecord failed;
    template<class... Args>
    bool fire(const char *name, const Args &...args)
    {
        if (++calls != failAt)
            return false;
        ++injected;
        failed = CallRecord();
        failed.name = name;
        describe(failed, args...);
        return true;
    }
} injector;

int totalInjected = 0;

// What the wrappers forward to: the system, or a file system that lacks a feature.
FileCalls callsBelow = systemFileCalls();

template<auto Member>
const char *callName = "";

template<class Signature, Signature FileCalls::*Member>
struct Faulty;

template<class R, class... Args, R (*FileCalls::*Member)(Args...)>
struct Faulty<R (*)(Args...), Member> {
    static R call(Args... args)
    {
        if (injector.fire(callName<Member>, args...)) {
            errno = injector.error;
            if constexpr (std::is_pointer_v<R>)
                return nullptr;
            else
                return R(-1);
        }
        return (callsBelow.*Member)(args...);
    }
};

// close() releases the descriptor and closedir() frees the listing whatever they report,
// as on Linux: a failed one is still made, and only its result is replaced.
template<class Handle, int (*FileCalls::*Release)(Handle)>
int faultyRelease(Handle handle)
{
    const bool fail = injector.fire(callName<Release>, handle);
    const int result = (callsBelow.*Release)(handle);
    if (fail) {
        errno = injector.error;
        return -1;
    }
    return result;
}

// The only failures an operation may pass over, each with the reason why nothing is
// lost. Any other failed call must reach the player as an error box; and where one of
// these fails, the operation must get around it and succeed, or the way around is broken.
struct AbsorbableFailure {
    // fileThere: the operation found an old "Save.dat", which an in-place save can use.
    bool (*matches)(const CallRecord &call, int error, bool fileThere);
    const char *why;
};

bool isReplacementName(const QByteArray &path)
{
    return path.startsWith(QFile::encodeName(saveFileName()) + ".~kugra-");
}

bool isUnnamedOpen(const CallRecord &call)
{
    return call.is("open") && (call.flags & O_TMPFILE) == O_TMPFILE;
}

bool refusedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

const AbsorbableFailure absorbableFailures[]{
    {[](const CallRecord &call, int error, bool) {
         return isUnnamedOpen(call) && (error == EINVAL || error == EOPNOTSUPP || error == EISDIR);
     },
     "the file system makes no unnamed files: a named replacement takes its place"},
    {[](const CallRecord &call, int error, bool fileThere) {
         return fileThere && isUnnamedOpen(call) && refusedByFolder(error);
     },
     "the folder refuses an unnamed replacement; the file itself is writable (checked before), "
     "so the nine lines are written into it in place, synced, and every step of that is reported"},
    {[](const CallRecord &call, int error, bool fileThere) {
         return fileThere && call.is("open") && (call.flags & O_CREAT) && isReplacementName(call.path)
             && refusedByFolder(error);
     },
     "the folder refuses a named replacement: written in place, as above"},
    {[](const CallRecord &call, int error, bool fileThere) {
         return fileThere
             && (isUnnamedOpen(call) || (call.is("open") && (call.flags & O_CREAT) && isReplacementName(call.path)))
             && (error == ENOSPC || error == EDQUOT);
     },
     "no inode or quota left for a replacement: the file's own blocks take the content in place, as above"},
    {[](const CallRecord &call, int, bool fileThere) {
         return fileThere
             && (call.is("llistxattr") || call.is("lgetxattr") || call.is("flistxattr") || call.is("fsetxattr")
                 || call.is("fremovexattr"));
     },
     "the replacement cannot take the file's extended attributes: written in place, which keeps them"},
    {[](const CallRecord &call, int error, bool fileThere) {
         return fileThere && call.is("rename") && refusedByFolder(error);
     },
     "the folder refuses the rename over the file: the replacement is dropped and the "
     "content written in place, as above"},
    {[](const CallRecord &call, int error, bool fileThere) {
         return fileThere && (call.is("fchown") || call.is("fchmod")) && (error == EPERM || error == EINVAL);
     },
     "the replacement cannot take the file's owner, group or mode: written in place, which keeps them"},
    {[](const CallRecord &call, int error, bool) {
         return call.is("open") && (call.flags & O_ACCMODE) == O_RDWR && !isReplacementName(call.path)
             && error == EACCES;
     },
     "the file in place may be written but not read: opened for writing only, and a short write "
     "then marks the file as ended instead of restoring it"},
    {[](const CallRecord &call, int error, bool) {
         return call.is("open") && !isUnnamedOpen(call) && (call.flags & O_DIRECTORY) && refusedByFolder(error);
     },
     "a folder the player may not read cannot be opened to sync the rename, by this program or "
     "any other; the new content is in place, and failing would leave a game that cannot close"},
    {[](const CallRecord &call, int error, bool) { return call.is("fsync") && call.onDirectory && error == EINVAL; },
     "the file system cannot sync a folder at all; the renamed file itself was synced"},
    {[](const CallRecord &call, int, bool) { return call.is("close") && !call.writes(); },
     "nothing was written through the descriptor, and what was read or synced through it "
     "was checked before, so its close cannot lose anything"},
    {[](const CallRecord &call, int, bool) { return call.is("opendir") || call.is("readdir") || call.is("closedir"); },
     "removing the stale replacements of killed runs is a courtesy that the save does not need"},
};

const char *absorbedBecause(const CallRecord &call, int error, bool fileThere)
{
    for (const AbsorbableFailure &failure : absorbableFailures) {
        if (failure.matches(call, error, fileThere))
            return failure.why;
    }
    return nullptr;
}

#define KUGRA_NAMED(name) callName<&FileCalls::name> = #name
#define KUGRA_FAULTY(name) KUGRA_NAMED(name), calls.name = &Faulty<decltype(FileCalls::name), &FileCalls::name>::call

// Routes the text files' calls through the injector while it lives.
class InjectedCalls {
public:
    InjectedCalls()
    {
        FileCalls &calls = fileCalls();
        KUGRA_FAULTY(open);
        KUGRA_FAULTY(read);
        KUGRA_FAULTY(write);
        KUGRA_FAULTY(pread);
        KUGRA_FAULTY(pwrite);
        KUGRA_FAULTY(stat);
        KUGRA_FAULTY(lstat);
        KUGRA_FAULTY(fstat);
        KUGRA_FAULTY(readlink);
        KUGRA_FAULTY(access);
        KUGRA_FAULTY(fchmod);
        KUGRA_FAULTY(fchown);
        KUGRA_FAULTY(ftruncate);
        KUGRA_FAULTY(fsync);
        KUGRA_NAMED(close), calls.close = faultyRelease<int, &FileCalls::close>;
        KUGRA_FAULTY(linkat);
        KUGRA_FAULTY(rename);
        KUGRA_FAULTY(unlink);
        KUGRA_FAULTY(mkdir);
        KUGRA_FAULTY(flock);
        KUGRA_FAULTY(opendir);
        KUGRA_FAULTY(readdir);
        KUGRA_NAMED(closedir), calls.closedir = faultyRelease<DIR *, &FileCalls::closedir>;
        KUGRA_FAULTY(llistxattr);
        KUGRA_FAULTY(lgetxattr);
        KUGRA_FAULTY(flistxattr);
        KUGRA_FAULTY(fsetxattr);
        KUGRA_FAULTY(fremovexattr);
    }
    ~InjectedCalls()
    {
        fileCalls() = systemFileCalls();
        callsBelow = systemFileCalls();
    }
    InjectedCalls(const InjectedCalls &) = delete;
    InjectedCalls &operator=(const InjectedCalls &) = delete;

    // Counts the calls from here on and fails the k-th (0: none) with error.
    static void arm(int k, int error) { injector = {0, k, error, 0, {}}; }
    static int callsMade() { return injector.calls; }
};

enum class Operation { SaveOverFile, SaveWithoutUnnamedFiles, FirstSave, SaveInPlace, Load, Erase };

const Counters OldCounters{3, 12, 5, 1, 0, 0, 0, 0};
const Counters NewCounters{4, 17, 6, 1, 0, 0, 0, 0};
const QByteArray OldFile = saveFileBytes(-110, OldCounters);
const QByteArray NewFile = saveFileBytes(-120, NewCounters);
const QString Saved = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");

void removeEverything()
{
    for (const QString &entry : entriesOf())
        QFile::remove(entry);
}

void putNewStateInMemory()
{
    Form1->Balance = -120;
    Form1->Statistics = statisticsOf(NewCounters);
    Form1->StatusBar1->setSimpleText(QString());
}

int unnamedFileError = EOPNOTSUPP;

int openWithoutUnnamedFiles(const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = unnamedFileError;
        return -1;
    }
    return systemFileCalls().open(path, flags, mode);
}

QByteArrayList calls;

int recordRename(const char *from, const char *to)
{
    calls << "rename";
    return systemFileCalls().rename(from, to);
}

int recordFsync(int fd)
{
    struct stat status;
    calls << (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) ? "fsync of a directory" : "fsync");
    return systemFileCalls().fsync(fd);
}

int linkWithoutProc(int, const char *, int, const char *, int)
{
    errno = ENOENT;
    return -1;
}

} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { qInfo("%d faults injected", totalInjected); }

    // Where unnamed files cannot be made or named, the save takes a named replacement.
    void saveWithoutUnnamedFiles_data()
    {
        QTest::addColumn<bool>("withoutProc");
        QTest::addColumn<int>("error");
        QTest::newRow("file system without unnamed files") << false << EOPNOTSUPP;
        QTest::newRow("unnamed files refused with EINVAL") << false << EINVAL;
        QTest::newRow("unnamed files refused with EISDIR") << false << EISDIR;
        QTest::newRow("no /proc to name them by") << true << 0;
    }
    void saveWithoutUnnamedFiles()
    {
        QFETCH(bool, withoutProc);
        QFETCH(int, error);
        unnamedFileError = withoutProc ? EOPNOTSUPP : error;
        const TemporaryWorkingDirectory directory;
        writeBytes(saveFileName(), OldFile);
        ::chmod(QFile::encodeName(saveFileName()).constData(), 0640);
        const InjectedCalls restoresTheCalls;
        fileCalls() = systemFileCalls();
        if (withoutProc)
            fileCalls().linkat = linkWithoutProc;
        else
            fileCalls().open = openWithoutUnnamedFiles;
        ProgramRun run;
        putNewStateInMemory();
        QVERIFY(run.save());
        QCOMPARE(readBytes(saveFileName()), NewFile);
        QCOMPARE(entriesOf(), QStringList{saveFileName()});
        QCOMPARE(QFile::permissions(saveFileName()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    }

    // A rename lasts only once its folder is synced: the save syncs the folder after it.
    void folderIsSyncedAfterTheRename()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveFileName(), OldFile);
        const InjectedCalls seam;
        ProgramRun run;
        putNewStateInMemory();
        calls.clear();
        fileCalls().rename = recordRename;
        fileCalls().fsync = recordFsync;
        QVERIFY(run.save());
        const qsizetype renamed = calls.indexOf("rename");
        QVERIFY(renamed >= 0);
        QVERIFY2(calls.indexOf("fsync of a directory", renamed) > renamed, calls.join(' ').constData());
    }

    void everyCallFails_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("expectedBox");
        const std::pair<const char *, Operation> operations[]{
            {"save over a file", Operation::SaveOverFile},
            {"save over a file with a named replacement", Operation::SaveWithoutUnnamedFiles},
            {"first save", Operation::FirstSave},
            {"save in place", Operation::SaveInPlace},
            {"load", Operation::Load},
            {"erase", Operation::Erase},
        };
        // The box each error must give, written out: the table's codes, not the mapping's own.
        const struct {
            const char *name;
            int error;
            const char *box;
        } errors[]{
            {"ENOSPC", ENOSPC, "E/A-Fehler 112."},
            {"EDQUOT", EDQUOT, "E/A-Fehler 112."},
            {"EFBIG", EFBIG, "E/A-Fehler 112."},
            {"EIO", EIO, "E/A-Fehler 1117."},
            {"EACCES", EACCES, "Dateizugriff verweigert."},
            {"EPERM", EPERM, "Dateizugriff verweigert."},
            {"EINVAL", EINVAL, "Ungültiger Dateiname."},
            {"EINTR", EINTR, ""},
        };
        for (const auto &[operationName, operation] : operations) {
            for (const auto &error : errors)
                QTest::addRow("%s, %s", operationName, error.name)
                    << operation << error.error << QString::fromUtf8(error.box);
        }
    }
    void everyCallFails()
    {
        QFETCH(Operation, operation);
        QFETCH(int, error);
        QFETCH(QString, expectedBox);
        if (operation == Operation::SaveInPlace && !ActingAsNobody::possible())
            QSKIP("a read-only folder needs a user the folder refuses, which only root can act as");

        const TemporaryWorkingDirectory directory;
        const bool oldFileThere = operation != Operation::FirstSave;
        const QStringList entriesBefore = oldFileThere ? QStringList{saveFileName()} : QStringList{};
        auto prepare = [&] {
            removeEverything();
            if (oldFileThere)
                writeBytes(saveFileName(), OldFile);
            if (operation == Operation::SaveInPlace) {
                ::chmod(QFile::encodeName(saveFileName()).constData(), 0666);
                ::chmod(".", 0555);
            }
        };
        auto restoreFolder = [&] { ::chmod(".", 0700); };

        const InjectedCalls seam;
        if (operation == Operation::SaveWithoutUnnamedFiles)
            callsBelow.open = openWithoutUnnamedFiles;
        std::unique_ptr<ProgramRun> run;
        if (operation != Operation::Load) {
            prepare();
            run = std::make_unique<ProgramRun>();
        }

        // Runs the operation once; true when it reported no error.
        auto perform = [&]() -> bool {
            switch (operation) {
            case Operation::Load:
                run.reset();
                run = std::make_unique<ProgramRun>();
                return run->errors().isEmpty();
            case Operation::Erase: return run->reset();
            case Operation::SaveInPlace: {
                const ActingAsNobody nobody;
                return run->save();
            }
            default: return run->save();
            }
        };

        InjectedCalls::arm(0, 0);
        prepare();
        if (operation != Operation::Load)
            putNewStateInMemory();
        QVERIFY(perform());
        const int callCount = InjectedCalls::callsMade();
        QVERIFY2(callCount > 2, "the operation does not go through the file calls");

        QSet<QByteArray> failedCalls;
        for (int k = 1; k <= callCount; ++k) {
            QByteArray context = QByteArray("call ") + QByteArray::number(k);
            restoreFolder();
            prepare();
            if (run) {
                run->clearDialogs();
                putNewStateInMemory();
            }
            const int descriptors = openDescriptorCount();

            InjectedCalls::arm(k, error);
            const bool succeeded = perform();
            const QStringList boxes = run->errors();
            const int injected = injector.injected;
            const CallRecord failedCall = injector.failed;
            InjectedCalls::arm(0, 0);
            restoreFolder();
            totalInjected += injected;

            QVERIFY2(injected == 1, context);
            context += " (" + failedCall.text() + ")";
            failedCalls.insert(QByteArray(failedCall.name) + (failedCall.writes() ? " writing" : ""));
            QVERIFY2(boxes.size() <= 1, context);
            // An interrupted call is repeated, so the operation does not even notice it.
            if (error == EINTR)
                QVERIFY2(succeeded, context + ": " + boxes.join(u'|').toUtf8());
            else if (succeeded)
                QVERIFY2(absorbedBecause(failedCall, error, oldFileThere),
                         context + ": the failure was passed over as a success");
            else
                QVERIFY2(!absorbedBecause(failedCall, error, oldFileThere), context + ": no way around the failure");
            if (!succeeded)
                QVERIFY2(boxes == QStringList{expectedBox}, context + ": " + boxes.join(u'|').toUtf8());
            if (qEnvironmentVariableIsSet("KUGRA_TRACE_FAULTS"))
                qInfo("%s: %s", context.constData(),
                      succeeded ? (error == EINTR ? "repeated" : absorbedBecause(failedCall, error, oldFileThere))
                                : "reported");
            QVERIFY2(openDescriptorCount() == descriptors, context);

            const QByteArray onDisk = readBytes(saveFileName());
            switch (operation) {
            case Operation::Load:
                QVERIFY2(onDisk == OldFile, context);
                QVERIFY2(entriesOf() == entriesBefore, context);
                if (succeeded) {
                    QCOMPARE(Form1->Balance, -110);
                    QCOMPARE(countersOf(Form1->Statistics), OldCounters);
                }
                break;
            case Operation::Erase:
                QVERIFY2(entriesOf() == (succeeded ? QStringList{} : entriesBefore), context);
                if (!succeeded)
                    QVERIFY2(onDisk == OldFile, context);
                break;
            default:
                QVERIFY2(onDisk == NewFile || (oldFileThere && onDisk == OldFile)
                             || (!oldFileThere && !succeeded && onDisk.isEmpty()),
                         context);
                QVERIFY2(!succeeded || onDisk == NewFile, context + ": reported success, kept the old file");
                QVERIFY2(entriesOf() == (onDisk.isNull() ? QStringList{} : QStringList{saveFileName()}),
                         context + ": " + entriesOf().join(u' ').toUtf8());
                QVERIFY2((Form1->StatusBar1->simpleText() == Saved) == succeeded, context);
                break;
            }

            // A load that could not read the file leaves it to no save and no reset, and
            // says why again; only a load that succeeds lets them through.
            if (operation == Operation::Load && !succeeded) {
                run->clearDialogs();
                putNewStateInMemory();
                QVERIFY2(!run->save() && !run->reset(), context);
                QVERIFY2(run->errors() == (QStringList{expectedBox, expectedBox}),
                         context + ": " + run->errors().join(u'|').toUtf8());
                QVERIFY2(readBytes(saveFileName()) == OldFile, context);
                QVERIFY2(Form1->Balance == -120, context);
                run.reset();
                run = std::make_unique<ProgramRun>();
                QVERIFY2(run->errors().isEmpty(), context);
            }

            // With the fault gone, the next save goes through.
            run->clearDialogs();
            putNewStateInMemory();
            if (operation == Operation::SaveInPlace)
                ::chmod(".", 0555);
            bool saved;
            {
                std::unique_ptr<ActingAsNobody> nobody;
                if (operation == Operation::SaveInPlace)
                    nobody = std::make_unique<ActingAsNobody>();
                saved = run->save();
            }
            restoreFolder();
            QVERIFY2(saved, context + ": " + run->errors().join(u'|').toUtf8());
            QVERIFY2(readBytes(saveFileName()) == NewFile, context);
            QVERIFY2(entriesOf() == QStringList{saveFileName()}, context);
        }

        // A save whose sync or close went around the table would escape every fault above.
        if (operation != Operation::Load && operation != Operation::Erase) {
            QVERIFY(failedCalls.contains("fsync writing"));
            QVERIFY(failedCalls.contains("close writing"));
        }
    }
};

QTEST_MAIN(TestFaultInjection)
#include "test_faultinjection.moc"
