// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileprobes.h"
#include "platform/rtl/codepage1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileoperations.h"
#include "platform/rtl/systemcalls.h"
#include "platform/rtl/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QMap>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>

#include <iconv.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const QString saveName = QStringLiteral("Save.dat");
const QByteArray oldContent = QByteArrayLiteral("-110\r\n3\r\n12\r\n5\r\n1\r\n0\r\n0\r\n0\r\n0\r\n");

// The error code of the EInOutError that f throws, or 0 when it throws none.
template<class F>
int inOutErrorCode(F &&f)
{
    try {
        f();
    } catch (const EInOutError &error) {
        return error.errorCode;
    }
    return 0;
}

QStringList directoryEntries()
{
    return QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t permissionsOf(const QString &name)
{
    struct stat status;
    if (::stat(QFile::encodeName(name).constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

void writeLines(TextFile &file, const QStringList &lines)
{
    for (const QString &line : lines)
        file.writeLine(line);
}

// Saves the lines as the game saves "Save.dat": the error code, or 0.
int saveLines(TextFile &file, const QStringList &lines)
{
    return inOutErrorCode([&] {
        file.rewrite();
        writeLines(file, lines);
        file.closeFile();
    });
}

// Makes every write beyond `bytes` in any file fail with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous;
    void (*m_previousHandler)(int);
};

// Swaps "Save.dat" for a link to victim.txt just before it is opened for reading or for
// writing, and notes whether any open gave a descriptor of victim.txt.
bool swapBeforeReading = false;
bool victimOpened = false;
int openAfterSwappingInALink(const char *path, int flags, mode_t mode)
{
    if (((flags & O_ACCMODE) == O_RDONLY) == swapBeforeReading && std::strcmp(path, "Save.dat") == 0) {
        ::unlink("Save.dat");
        if (::symlink("victim.txt", "Save.dat") != 0)
            return -1;
    }
    const int fd = systemFileCalls().open(path, flags, mode);
    struct stat opened, victim;
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && ::stat("victim.txt", &victim) == 0 && opened.st_dev == victim.st_dev
        && opened.st_ino == victim.st_ino)
        victimOpened = true;
    return fd;
}

// Fails the first call of one kind on a file open for writing, with EIO.
int failuresLeft = 0;
int ftruncateFailingOnce(int fd, off_t length)
{
    if (failuresLeft > 0 && failuresLeft--) {
        errno = EIO;
        return -1;
    }
    return systemFileCalls().ftruncate(fd, length);
}
int fsyncFailingOnce(int fd)
{
    if (failuresLeft > 0 && failuresLeft--) {
        errno = EIO;
        return -1;
    }
    return systemFileCalls().fsync(fd);
}
// As Linux does, the descriptor is closed all the same.
int closeFailingOnce(int fd)
{
    if (failuresLeft > 0 && failuresLeft--) {
        systemFileCalls().close(fd);
        errno = EIO;
        return -1;
    }
    return systemFileCalls().close(fd);
}
// Fails the close as above, and puts other.txt in the place of "Save.dat" before the save
// opens it again to put the old content back.
int closeFailingThenSwapping(int fd)
{
    const int result = closeFailingOnce(fd);
    if (result != 0)
        ::rename("other.txt", "Save.dat");
    return result;
}

// A POSIX ACL as the kernel keeps it in system.posix_acl_access: version 2, then entries
// of tag, permission and id, little-endian, in the order of their tags.
struct AclEntry {
    quint16 tag;
    quint16 permission;
    quint32 id;
};
QByteArray aclAttribute(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    const auto append = [&](quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    append(2, 4);
    for (const AclEntry &entry : entries) {
        append(entry.tag, 2);
        append(entry.permission, 2);
        append(entry.id, 4);
    }
    return bytes;
}
constexpr quint16 AclUserObject = 0x01, AclUser = 0x02, AclGroupObject = 0x04, AclMask = 0x10, AclOther = 0x20;
constexpr quint32 NoId = 0xffffffff;

// Every extended attribute of a file with its value.
QMap<QByteArray, QByteArray> attributesOf(const char *path)
{
    QMap<QByteArray, QByteArray> attributes;
    char names[4096];
    const ssize_t size = ::llistxattr(path, names, sizeof names);
    for (const QByteArray &name : QByteArray(names, int(std::max<ssize_t>(size, 0))).split('\0')) {
        if (name.isEmpty())
            continue;
        char value[4096];
        const ssize_t length = ::lgetxattr(path, name.constData(), value, sizeof value);
        attributes.insert(name, QByteArray(value, int(std::max<ssize_t>(length, 0))));
    }
    return attributes;
}

int fsetxattrRefused(int, const char *, const void *, size_t, int)
{
    errno = EPERM;
    return -1;
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void readsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("1000\r\n0\r\n-5\r\n") << QStringList{"1000", "0", "-5"};
        QTest::newRow("CR only") << QByteArray("1000\r0\r-5\r") << QStringList{"1000", "0", "-5"};
        QTest::newRow("LF only") << QByteArray("1000\n0\n-5\n3\n") << QStringList{"1000\n0\n-5\n"};
        QTest::newRow("eleven characters") << QByteArray("12345678901\r\n7\r\n") << QStringList{"1234567890", "7"};
        QTest::newRow("one LF per line end") << QByteArray("1\r\n\n2\r\n") << QStringList{"1", "\n2"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\n5\r\n") << QStringList{"", "", "5"};
        QTest::newRow("no final line end") << QByteArray("1\r\n2") << QStringList{"1", "2"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("Ctrl-Z ends the file") << QByteArray("12\r\n3\x1a"
                                                            "4\r\n5\r\n")
                                              << QStringList{"12", "3"};
        QTest::newRow("Ctrl-Z in the skipped rest of a line")
            << QByteArray("12345678901\x1a\r\n7\r\n") << QStringList{"1234567890"};
        // The rest of a line runs past the 64 KiB the reader takes at a time.
        QTest::newRow("line end beyond the first chunk") << QByteArray("1") + QByteArray(70000, ' ') + "\r\n7\r\n"
                                                         << QStringList{"1         ", "7"};
        QTest::newRow("Ctrl-Z beyond the first chunk") << QByteArray("1") + QByteArray(70000, ' ') + "\x1a\r\n7\r\n"
                                                       << QStringList{"1         "};
        QTest::newRow("Latin-1") << QByteArray("\xe4\xf6\xfc\r\n") << QStringList{QString::fromUtf8("äöü")};
        QTest::newRow("more than nine lines") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n")
                                              << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    }
    void readsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, bytes);
        while (lines.size() < 9)
            lines.append(QString());

        TextFile file;
        file.assignFile(saveName);
        file.reset();
        QStringList read;
        for (int i = 0; i < 9; ++i)
            read.append(file.readLine(10));
        file.closeFile();
        QCOMPARE(read, lines);
        QVERIFY(!file.isOpen());
    }

    // Reading on in a line after its first characters, then ending it, as a counter of
    // more than ten digits is read: taken pieces run up to the line's CR or the file's end.
    void readsALineInPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("pieces"); // read(3), read(1), read(1), then the next line
        QTest::newRow("on past the first piece") << QByteArray("12345\r\n7\r\n") << QStringList{"123", "4", "5", "7"};
        QTest::newRow("stops before the CR") << QByteArray("1234\r\n7\r\n") << QStringList{"123", "4", "", "7"};
        QTest::newRow("stops at Ctrl-Z") << QByteArray("1234\x1a"
                                                       "5\r\n7\r\n")
                                         << QStringList{"123", "4", "", ""};
        QTest::newRow("stops at the end") << QByteArray("12") << QStringList{"12", "", "", ""};
        QTest::newRow("rest skipped") << QByteArray("1234567\r\n7\r\n") << QStringList{"123", "4", "5", "7"};
        QTest::newRow("CR alone ends it") << QByteArray("12345\r7\r") << QStringList{"123", "4", "5", "7"};
    }
    void readsALineInPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, pieces);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, bytes);

        TextFile file;
        file.assignFile(saveName);
        file.reset();
        QStringList read{file.read(3), file.read(1), file.read(1)};
        file.endLine();
        read << file.readLine(10);
        file.closeFile();
        QCOMPARE(read, pieces);
    }

    void resetFails_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::addColumn<int>("code");
        QTest::newRow("missing") << false << 2;
        QTest::newRow("directory") << true << 5;
    }
    void resetFails()
    {
        QFETCH(bool, directory);
        QFETCH(int, code);
        const TemporaryWorkingDirectory workingDirectory;
        if (directory)
            QDir().mkdir(saveName);
        TextFile file;
        file.assignFile(saveName);
        QCOMPARE(inOutErrorCode([&] { file.reset(); }), code);
        QVERIFY(!file.isOpen());
    }

    void writesNewFile()
    {
        const TemporaryWorkingDirectory directory;
        const mode_t mask = ::umask(0);
        ::umask(mask);

        TextFile file;
        file.assignFile(saveName);
        file.rewrite();
        QVERIFY(file.isOpen());
        writeLines(file, {"1000", "0", "0", "0", "0", "0", "0", "0", "0"});
        file.closeFile();
        QVERIFY(!file.isOpen());

        QCOMPARE(readBytes(saveName), QByteArray("1000\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"));
        QCOMPARE(directoryEntries(), QStringList{saveName});
        QCOMPARE(permissionsOf(saveName), 0666 & ~mask);
    }

    void replacesOldContentKeepingPermissions()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        ::chmod(QFile::encodeName(saveName).constData(), 0640);

        TextFile file;
        file.assignFile(saveName);
        file.rewrite();
        writeLines(file, {"-5", QString::fromUtf8("ä")});
        QCOMPARE(readBytes(saveName), oldContent);
        file.closeFile();

        QCOMPARE(readBytes(saveName), QByteArray("-5\r\n\xe4\r\n"));
        QCOMPARE(permissionsOf(saveName), mode_t(0640));
        QCOMPARE(directoryEntries(), QStringList{saveName});
    }

    void unfinishedWriteIsDiscarded()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        {
            TextFile file;
            file.assignFile(saveName);
            file.rewrite();
            file.writeLine(QStringLiteral("1"));
        }
        QCOMPARE(readBytes(saveName), oldContent);
        QCOMPARE(directoryEntries(), QStringList{saveName});
    }

    // Write protection is judged by the mode bits, so these hold for root as well.
    void refusesToReplace_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("directory") << true;
        QTest::newRow("write-protected") << false;
    }
    void refusesToReplace()
    {
        QFETCH(bool, directory);
        const TemporaryWorkingDirectory workingDirectory;
        if (directory) {
            QDir().mkdir(saveName);
        } else {
            writeBytes(saveName, oldContent);
            ::chmod(QFile::encodeName(saveName).constData(), 0444);
        }

        TextFile file;
        file.assignFile(saveName);
        try {
            file.rewrite();
            QFAIL("no EInOutError");
        } catch (const EInOutError &error) {
            QCOMPARE(error.errorCode, 5);
            QCOMPARE(error.message(), QStringLiteral("Dateizugriff verweigert"));
        }
        QVERIFY(!file.isOpen());
        if (!directory)
            QCOMPARE(readBytes(saveName), oldContent);
        QCOMPARE(directoryEntries(), QStringList{saveName});
    }

    void failedWriteKeepsOldContent()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        TextFile file;
        file.assignFile(saveName);
        {
            const FileSizeLimit limit(8);
            QCOMPARE(saveLines(file, {"-2147483648", "4294967295"}), 112);
        }
        QVERIFY(!file.isOpen());
        QCOMPARE(readBytes(saveName), oldContent);
        QCOMPARE(directoryEntries(), QStringList{saveName});

        file.rewrite();
        writeLines(file, {"7"});
        file.closeFile();
        QCOMPARE(readBytes(saveName), QByteArray("7\r\n"));
    }

    // Every byte against the C library's own Windows-1252 table; the five bytes it leaves
    // undefined stand for the C1 code points of the same number.
    void codePageAgainstTheCLibrary()
    {
        iconv_t converter = ::iconv_open("UTF-16LE", "WINDOWS-1252");
        QVERIFY(converter != iconv_t(-1)); // NOLINT(performance-no-int-to-ptr): iconv's own error value
        for (int byte = 0; byte < 256; ++byte) {
            char in = char(byte);
            char16_t expected = 0;
            char *inPointer = &in;
            char *outPointer = reinterpret_cast<char *>(&expected);
            size_t inLeft = 1, outLeft = sizeof expected;
            if (::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1))
                expected = char16_t(byte);
            const QString decoded = decodeWindows1252(&in, 1);
            QVERIFY2(decoded == QString(QChar(expected)), qPrintable(QStringLiteral("byte %1").arg(byte)));
            QCOMPARE(encodeWindows1252(decoded), QByteArray(1, in));
        }
        ::iconv_close(converter);
        QCOMPARE(encodeWindows1252(QStringLiteral("\u20AD")), QByteArray("?"));
    }

    // A chain of links, each relative to the folder it lies in, as the kernel resolves it.
    void linksOfSeveralHops()
    {
        const TemporaryWorkingDirectory directory;
        QDir().mkpath(QStringLiteral("a/b"));
        QDir().mkpath(QStringLiteral("c"));
        writeBytes(QStringLiteral("c/real.dat"), oldContent);
        writeBytes(QStringLiteral("a/real.dat"), "decoy\r\n");
        writeBytes(QStringLiteral("real.dat"), "decoy\r\n");
        QVERIFY(::symlink("a/b/hop1", "Save.dat") == 0);
        QVERIFY(::symlink("../hop2", "a/b/hop1") == 0);     // a/hop2
        QVERIFY(::symlink("../c/real.dat", "a/hop2") == 0); // c/real.dat
        TextFile file;
        file.assignFile(saveName);
        file.reset();
        QCOMPARE(file.readLine(10), QStringLiteral("-110"));
        file.closeFile();
        file.rewrite();
        writeLines(file, {"7"});
        file.closeFile();
        QCOMPARE(readBytes(QStringLiteral("c/real.dat")), QByteArray("7\r\n"));
        QCOMPARE(readBytes(QStringLiteral("a/real.dat")), QByteArray("decoy\r\n"));
        QVERIFY(QFileInfo(saveName).isSymLink());
    }

    // The kernel follows 40 links in a row and no more; so does the game.
    void fortyLinksAndNoMore_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("code");
        QTest::newRow("40") << 40 << 0;
        QTest::newRow("41") << 41 << 31;
    }
    void fortyLinksAndNoMore()
    {
        QFETCH(int, links);
        QFETCH(int, code);
        const TemporaryWorkingDirectory directory;
        writeBytes(QStringLiteral("end.dat"), oldContent);
        QString next = QStringLiteral("end.dat");
        for (int i = 1; i < links; ++i) {
            const QString name = QStringLiteral("link%1").arg(i);
            QVERIFY(::symlink(QFile::encodeName(next).constData(), QFile::encodeName(name).constData()) == 0);
            next = name;
        }
        QVERIFY(::symlink(QFile::encodeName(next).constData(), "Save.dat") == 0);
        struct stat status;
        QCOMPARE(::stat("Save.dat", &status) == 0, code == 0); // the kernel agrees
        TextFile file;
        file.assignFile(saveName);
        QCOMPARE(inOutErrorCode([&] {
                     file.reset();
                     file.closeFile();
                 }),
                 code);
        QCOMPARE(inOutErrorCode([&] { (void)fileExists(saveName); }), code);
        QCOMPARE(saveLines(file, {"7"}), code);
        QCOMPARE(readBytes(QStringLiteral("end.dat")), code == 0 ? QByteArray("7\r\n") : oldContent);
    }

    // In place (a second hard link), a shorter content leaves nothing of the old behind,
    // and the file keeps its inode, mode and links.
    void inPlaceCutsOffTheOldRest()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent + "10\r\n11\r\n");
        ::chmod(QFile::encodeName(saveName).constData(), 0640);
        QVERIFY(::link("Save.dat", "backup.dat") == 0);
        struct stat before;
        ::stat("Save.dat", &before);
        TextFile file;
        file.assignFile(saveName);
        file.rewrite();
        writeLines(file, {"7", "8"});
        file.closeFile();
        QCOMPARE(readBytes(saveName), QByteArray("7\r\n8\r\n"));
        QCOMPARE(readBytes(QStringLiteral("backup.dat")), QByteArray("7\r\n8\r\n"));
        struct stat after;
        ::stat("Save.dat", &after);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(permissionsOf(saveName), mode_t(0640));
        QCOMPARE(directoryEntries().size(), 2);
    }

    // The load and the in-place save take only the regular file they checked, never what a
    // link put in its place leads to. They do not even open it: opening alone may act on
    // what it opens (a tape rewinds, a pipe's reader wakes, and a link to /proc/self/comm
    // once renamed the game's process), so the check of what was opened comes too late.
    void followsNoLinkPutInItsPlace_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("load") << true;
        QTest::newRow("save in place") << false;
    }
    void followsNoLinkPutInItsPlace()
    {
        QFETCH(bool, load);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        writeBytes(QStringLiteral("victim.txt"), "keep");
        QVERIFY(::link("Save.dat", "backup.dat") == 0);
        swapBeforeReading = load;
        victimOpened = false;
        fileCalls().open = openAfterSwappingInALink;
        TextFile file;
        file.assignFile(saveName);
        const int code = load ? inOutErrorCode([&] { file.reset(); }) : saveLines(file, {"7"});
        fileCalls() = systemFileCalls();
        QVERIFY(code != 0);
        QVERIFY(!victimOpened);
        QCOMPARE(readBytes(QStringLiteral("victim.txt")), QByteArray("keep"));
        QCOMPARE(readBytes(QStringLiteral("backup.dat")), oldContent);
    }

    // Nor does the save write a regular file that took the checked file's place meanwhile:
    // before it opens the file, or before it opens it again to put the old content back
    // after a close that failed.
    void inPlaceWritesOnlyTheFileItChecked_data()
    {
        QTest::addColumn<bool>("beforeTheRestore");
        QTest::newRow("put in its place before the save") << false;
        QTest::newRow("put in its place before the restore") << true;
    }
    void inPlaceWritesOnlyTheFileItChecked()
    {
        QFETCH(bool, beforeTheRestore);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        QVERIFY(::link("Save.dat", "backup.dat") == 0);
        writeBytes(QStringLiteral("other.txt"), "keep");
        failuresLeft = 1;
        if (beforeTheRestore)
            fileCalls().close = closeFailingThenSwapping;
        TextFile file;
        file.assignFile(saveName);
        const int code = inOutErrorCode([&] {
            file.rewrite();
            writeLines(file, {"7"});
            if (!beforeTheRestore)
                QVERIFY(::rename("other.txt", "Save.dat") == 0);
            file.closeFile();
        });
        fileCalls() = systemFileCalls();
        failuresLeft = 0;
        QCOMPARE(code, beforeTheRestore ? 1117 : 5);
        QCOMPARE(readBytes(saveName), QByteArray("keep"));
        if (!beforeTheRestore)
            QCOMPARE(readBytes(QStringLiteral("backup.dat")), oldContent);
        QVERIFY(!file.isOpen());
    }

    // A short write in place is undone; where the old content cannot be read to undo it,
    // the file is marked as ended, so that it loads as empty and is refused, never as a mix.
    void shortWriteInPlace_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("readable: the old content") << true << oldContent;
        QTest::newRow("write-only: marked as ended")
            << false << QByteArray("\x1a") + QByteArray("7777777\r\n8888888\r\n").mid(1, 7) + oldContent.mid(8);
    }
    void shortWriteInPlace()
    {
        QFETCH(bool, readable);
        QFETCH(QByteArray, after);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        QVERIFY(::link("Save.dat", "backup.dat") == 0);
        // Root reads every file: the player is nobody then.
        std::unique_ptr<ActingAsNobody> nobody;
        if (!readable) {
            ::chmod(QFile::encodeName(saveName).constData(), 0200);
            if (ActingAsNobody::possible()) {
                QVERIFY(::chown(".", NobodyId, NobodyId) == 0 && ::chown("Save.dat", NobodyId, NobodyId) == 0);
                nobody = std::make_unique<ActingAsNobody>();
            }
        }
        TextFile file;
        file.assignFile(saveName);
        {
            const FileSizeLimit limit(8);
            QCOMPARE(saveLines(file, {"7777777", "8888888", "9999999"}), 112);
        }
        nobody.reset();
        ::chmod(QFile::encodeName(saveName).constData(), 0600);
        QCOMPARE(readBytes(saveName), after);
        QVERIFY(!file.isOpen());
    }

    // Every failure in place after the first write puts the old content back: a cut that
    // fails would leave the old tail behind the new lines, a failed sync a file whose new
    // content may not last, a failed close a file that holds what the box calls not saved.
    // A longer old file is put back whole after the cut.
    void inPlaceFailureAfterTheWriteRestoresTheOldFile_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<QByteArray>("old");
        const QByteArray longer = oldContent + "10\r\n11\r\n";
        const QByteArray shorter = "1\r\n";
        for (const char *call : {"ftruncate", "fsync", "close"}) {
            QTest::addRow("%s fails, longer old file", call) << QByteArray(call) << longer;
            QTest::addRow("%s fails, shorter old file", call) << QByteArray(call) << shorter;
        }
    }
    void inPlaceFailureAfterTheWriteRestoresTheOldFile()
    {
        QFETCH(QByteArray, failing);
        QFETCH(QByteArray, old);
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, old);
        QVERIFY(::link("Save.dat", "backup.dat") == 0);
        failuresLeft = 1;
        if (failing == "fsync")
            fileCalls().fsync = fsyncFailingOnce;
        else if (failing == "close")
            fileCalls().close = closeFailingOnce;
        else
            fileCalls().ftruncate = ftruncateFailingOnce;
        TextFile file;
        file.assignFile(saveName);
        const int code = saveLines(file, {"7777777", "8888888"});
        fileCalls() = systemFileCalls();
        QCOMPARE(failuresLeft, 0);
        QCOMPARE(code, 1117);
        QCOMPARE(readBytes(saveName), old);
        QVERIFY(!file.isOpen());
    }

    // With no inode left, no replacement can be made, unnamed or named; the file's own
    // blocks still take the new content, in place.
    void noInodeLeftSavesInPlace()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a file system of the test's own needs root");
        const QTemporaryDir mountPoint;
        const QByteArray where = QFile::encodeName(mountPoint.path());
        if (::mount("kugra-test", where.constData(), "tmpfs", 0, "size=1m,nr_inodes=16") != 0)
            QSKIP("this machine lets the test mount no file system of its own");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(mountPoint.path());
        // Left again however the test ends, so that no later test runs on the full file system.
        const auto unmount = qScopeGuard([&] {
            QDir::setCurrent(previous);
            ::umount2(where.constData(), MNT_DETACH);
        });
        writeBytes(saveName, oldContent);
        for (int i = 0;; ++i) {
            const int fd = ::open(QByteArray("filler" + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0600);
            if (fd < 0) {
                QCOMPARE(errno, ENOSPC);
                break;
            }
            ::close(fd);
        }
        struct stat before;
        ::stat("Save.dat", &before);
        TextFile file;
        file.assignFile(saveName);
        const int code = saveLines(file, {"7", "8"});
        const QByteArray after = readBytes(saveName);
        struct stat afterStatus;
        ::stat("Save.dat", &afterStatus);
        QCOMPARE(code, 0);
        QCOMPARE(after, QByteArray("7\r\n8\r\n"));
        QCOMPARE(afterStatus.st_ino, before.st_ino);
    }

    // The replacement takes the old file's place with all it had: set-id and sticky bits,
    // a group other than the owner's, an ACL (whose mask is the group's bits: without it the
    // group would gain write access and the named user lose it), the player's own
    // attributes and a security label; not an ACL it got from its folder. Where it cannot
    // take an attribute, the file is written in place, which keeps them all.
    void replacementKeepsEveryAttribute_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("set-id and sticky bits, another group") << "modes" << false;
        QTest::newRow("ACL and an attribute of the player's") << "acl" << false;
        QTest::newRow("security label") << "label" << false;
        QTest::newRow("folder's default ACL not taken") << "default acl" << false;
        QTest::newRow("an attribute the replacement cannot take") << "refused" << true;
    }
    void replacementKeepsEveryAttribute()
    {
        QFETCH(QString, situation);
        QFETCH(bool, inPlace);
        if (::geteuid() != 0)
            QSKIP("giving a file another group and a security label needs root");
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        const auto setAttribute = [](const char *path, const char *name, const QByteArray &value) {
            return ::setxattr(path, name, value.constData(), size_t(value.size()), 0) == 0;
        };
        bool supported = true;
        mode_t mode = 0644;
        gid_t group = 0;
        if (situation == QLatin1String("modes")) {
            mode = 07754;
            group = 4243;
        } else if (situation == QLatin1String("acl") || situation == QLatin1String("refused")) {
            mode = 0664; // the group's bits are the mask's
            supported = setAttribute("Save.dat", "system.posix_acl_access",
                                     aclAttribute({{AclUserObject, 6, NoId},
                                                   {AclUser, 6, 2002},
                                                   {AclGroupObject, 4, NoId},
                                                   {AclMask, 6, NoId},
                                                   {AclOther, 4, NoId}}))
                && setAttribute("Save.dat", "user.note", "kept");
        } else if (situation == QLatin1String("label")) {
            supported = setAttribute("Save.dat", "security.kugra", "label");
        } else if (situation == QLatin1String("default acl")) {
            supported = setAttribute(".", "system.posix_acl_default",
                                     aclAttribute({{AclUserObject, 7, NoId},
                                                   {AclUser, 7, 2002},
                                                   {AclGroupObject, 7, NoId},
                                                   {AclMask, 7, NoId},
                                                   {AclOther, 7, NoId}}));
        }
        if (!supported)
            QSKIP("this file system keeps no such extended attributes");
        QVERIFY(::chown("Save.dat", 0, group) == 0);
        if (situation != QLatin1String("acl") && situation != QLatin1String("refused"))
            QVERIFY(::chmod("Save.dat", mode) == 0);
        struct stat before;
        ::stat("Save.dat", &before);
        QCOMPARE(before.st_mode & 07777, mode);
        const QMap<QByteArray, QByteArray> attributesBefore = attributesOf("Save.dat");

        if (situation == QLatin1String("refused"))
            fileCalls().fsetxattr = fsetxattrRefused;
        TextFile file;
        file.assignFile(saveName);
        const int code = saveLines(file, {"7", "8"});
        fileCalls() = systemFileCalls();
        QCOMPARE(code, 0);
        QCOMPARE(readBytes(saveName), QByteArray("7\r\n8\r\n"));
        struct stat after;
        ::stat("Save.dat", &after);
        QCOMPARE(after.st_ino == before.st_ino, inPlace);
        QCOMPARE(after.st_mode & 07777, mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(attributesOf("Save.dat"), attributesBefore);
        QCOMPARE(directoryEntries(), QStringList{saveName});
    }

    void existenceOfFilesOnly()
    {
        const TemporaryWorkingDirectory directory;
        writeBytes(saveName, oldContent);
        QDir().mkdir(QStringLiteral("Folder"));
        QVERIFY(fileExists(saveName));
        QVERIFY(!fileExists(QStringLiteral("Missing.dat")));
        QVERIFY(!fileExists(QStringLiteral("Folder")));
    }

    void erasing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("file") << "file" << 0;
        QTest::newRow("missing") << "missing" << 2;
        QTest::newRow("write-protected") << "protected" << 5;
        QTest::newRow("directory") << "directory" << 5;
    }
    void erasing()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        const TemporaryWorkingDirectory directory;
        if (kind == u"directory")
            QDir().mkdir(saveName);
        else if (kind != u"missing")
            writeBytes(saveName, oldContent);
        if (kind == u"protected")
            ::chmod(QFile::encodeName(saveName).constData(), 0444);

        QCOMPARE(inOutErrorCode([&] { eraseFile(saveName); }), code);
        const bool shouldRemain = code != 0 && kind != u"missing";
        QCOMPARE(QFileInfo::exists(saveName), shouldRemain);
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
