// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "exceptions.h"
#include "filecalls.h"

#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Not QSaveFile: it hides errno, and in Qt 6.4 it reports success after a flush that failed on a full disk.

namespace {

constexpr char carriageReturn = 13;
constexpr char lineFeed = 10;
constexpr char endOfFileMark = 26;
constexpr int endOfFile = -1;
constexpr qsizetype readChunk = 64 * 1024;
constexpr int maxLinkHops = 40;   // as the kernel allows before ELOOP

// The run-time library's own codes for a file used in the wrong state.
constexpr int fileNotOpen = 103;
constexpr int fileNotOpenForInput = 104;
constexpr int fileNotOpenForOutput = 105;

constexpr char temporaryInfix[] = ".tmp-";
constexpr char suffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int suffixLength = 6;

// Bytes 0x80 to 0x9F of Windows-1252; the five it leaves undefined map to the same C1
// code points, as the Windows conversion does.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

FileCalls &sys()
{
    return fileCalls();
}

// Repeats a call that a signal interrupted; every call here can be repeated safely.
template<class Call>
auto retrying(Call &&call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

[[noreturn]] void throwErrno(int errnoValue)
{
    throw EInOutError::fromErrno(errnoValue);
}

QByteArray nativePath(const QString &name)
{
    return QFile::encodeName(name);
}

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray baseNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString decodeWindows1252(const char *bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte <= 0x9F ? windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        char byte = '?';
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            byte = char(unit);
        } else {
            for (std::size_t k = 0; k < windows1252High.size(); ++k) {
                if (windows1252High[k] == unit)
                    byte = char(0x80 + k);
            }
        }
        bytes[i] = byte;
    }
    return bytes;
}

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

// Replacements that a killed save left behind. Tidying up is a courtesy, so a folder
// that cannot be listed or an entry that cannot be removed is no reason to fail the save.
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

// The file a name stands for once all symbolic links are followed. The last step may be
// missing (a dangling link): then `exists` is false and `path` is where to create it.
struct ResolvedFile {
    QByteArray path;
    bool exists = false;
    struct stat status {};
};

ResolvedFile resolveLinks(const QByteArray &name)
{
    ResolvedFile file;
    file.path = name;
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        if (retrying([&] { return sys().lstat(file.path.constData(), &file.status); }) != 0) {
            if (errno != ENOENT)
                throwErrno(errno);
            return file;
        }
        if (!S_ISLNK(file.status.st_mode)) {
            file.exists = true;
            return file;
        }
        char target[PATH_MAX];
        const ssize_t length = retrying([&] { return sys().readlink(file.path.constData(), target, sizeof target); });
        if (length < 0)
            throwErrno(errno);
        if (length == ssize_t(sizeof target))
            throwErrno(ENAMETOOLONG);
        QByteArray next(target, length);
        if (!next.startsWith('/') && file.path.contains('/'))
            next = directoryOf(file.path) + '/' + next;
        file.path = next;
    }
    throwErrno(ELOOP);
}

// What the user could open for writing, judged with the effective user's rights. Root
// passes every access check, so a file without any write bit counts as protected as well.
void requireWritable(const ResolvedFile &file)
{
    if ((file.status.st_mode & 0222) == 0)
        throwErrno(EACCES);
    if (retrying([&] { return sys().access(file.path.constData(), W_OK); }) != 0)
        throwErrno(errno);
}

void requireRegular(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        throwErrno(EISDIR);
    if (!S_ISREG(status.st_mode))
        throwErrno(EACCES);
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = retrying([&] { return sys().write(fd, data, size_t(size)); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Linux releases the descriptor even when close() fails; once the data is synced an
// interrupted close loses nothing.
int closeDescriptor(int fd)
{
    if (sys().close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

// Makes the rename durable. A directory we may not open cannot be synced; the new
// content is in place by then, so that is no reason to report a failed save.
void syncDirectory(const QByteArray &directory)
{
    const int fd = retrying([&] { return sys().open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    if (fd < 0)
        return;
    const int result = retrying([&] { return sys().fsync(fd); });
    const int error = errno;
    sys().close(fd);
    if (result != 0 && error != EINVAL)
        throwErrno(error);
}

// A folder that will not let us add or rename an entry, while the file in it may still be writable.
bool folderRefusesChange(int error)
{
    return error == EACCES || error == EPERM;
}

// The file system cannot make unnamed files; a named replacement works everywhere.
bool unnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

TextFile::TextFile() = default;

TextFile::~TextFile()
{
    closeQuietly();
}

void TextFile::AssignFile(const QString &name)
{
    m_name = name;
}

void TextFile::Reset()
{
    closeQuietly();
    const QByteArray path = nativePath(m_name);
    struct stat status;
    // Looked at before opening, so that a device or a pipe is not even opened.
    if (retrying([&] { return sys().stat(path.constData(), &status); }) != 0)
        throwErrno(errno);
    requireRegular(status);
    // Non-blocking, because a pipe put there after the look would otherwise hang the open.
    const int fd = retrying([&] {
        return sys().open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    });
    if (fd < 0)
        throwErrno(errno);
    int error = 0;
    if (retrying([&] { return sys().fstat(fd, &status); }) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
    if (error != 0) {
        sys().close(fd);
        throwErrno(error);
    }
    m_fd = fd;
    m_buffer.clear();
    m_bufferPosition = 0;
    m_atEnd = false;
    m_mode = Mode::Reading;
}

int TextFile::peekByte()
{
    if (m_atEnd)
        return endOfFile;
    if (m_bufferPosition == m_buffer.size()) {
        m_buffer.resize(readChunk);
        const ssize_t got = retrying([&] { return sys().read(m_fd, m_buffer.data(), size_t(readChunk)); });
        if (got < 0) {
            const int error = errno;
            m_buffer.clear();
            m_bufferPosition = 0;
            throwErrno(error);
        }
        m_buffer.resize(got);
        m_bufferPosition = 0;
        if (got == 0) {
            m_atEnd = true;
            return endOfFile;
        }
    }
    const char byte = m_buffer[m_bufferPosition];
    if (byte == endOfFileMark) {
        m_atEnd = true;
        return endOfFile;
    }
    return static_cast<unsigned char>(byte);
}

int TextFile::nextByte()
{
    const int byte = peekByte();
    if (byte != endOfFile)
        ++m_bufferPosition;
    return byte;
}

// Scans whole buffers, since the rest of a line may be as long as the file.
void TextFile::skipPastCarriageReturn()
{
    while (peekByte() != endOfFile) {
        const char *start = m_buffer.constData() + m_bufferPosition;
        const std::size_t available = std::size_t(m_buffer.size() - m_bufferPosition);
        const auto *lineEnd = static_cast<const char *>(std::memchr(start, carriageReturn, available));
        const std::size_t scanned = lineEnd ? std::size_t(lineEnd - start) : available;
        if (const auto *mark = static_cast<const char *>(std::memchr(start, endOfFileMark, scanned))) {
            m_bufferPosition += mark - start;
            m_atEnd = true;
            return;
        }
        m_bufferPosition += qsizetype(scanned);
        if (lineEnd) {
            ++m_bufferPosition;
            return;
        }
    }
}

QString TextFile::ReadLine(int maxChars)
{
    requireMode(Mode::Reading);
    QByteArray taken;
    while (taken.size() < maxChars) {
        const int byte = peekByte();
        if (byte == endOfFile || byte == carriageReturn)
            break;
        taken.append(char(nextByte()));
    }
    skipPastCarriageReturn();
    if (peekByte() == lineFeed)
        nextByte();
    return decodeWindows1252(taken.constData(), taken.size());
}

void TextFile::Rewrite()
{
    closeQuietly();
    const QByteArray name = nativePath(m_name);
    if (name.isEmpty())
        throwErrno(ENOENT);

    // A linked file stays linked: the replacement goes beside the file the link ends at.
    const ResolvedFile target = resolveLinks(name);
    if (target.exists) {
        requireRegular(target.status);
        requireWritable(target);
    }
    removeStaleTemporaries(target.path);

    m_targetPath = target.path;
    m_replacingFile = target.exists;
    m_targetPermissions = target.status.st_mode & 07777;
    m_content.clear();

    const QByteArray directory = directoryOf(target.path);
    int fd = retrying([&] { return sys().open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    m_replacement = Replacement::Unnamed;
    if (fd < 0 && unnamedFilesUnsupported(errno)) {
        m_replacement = Replacement::Named;
        fd = createNamedReplacement();
    }
    if (fd < 0) {
        const int error = errno;
        m_temporaryPath.clear();
        if (!m_replacingFile || !folderRefusesChange(error))
            failWriting(error);
        // The old program wrote into the file itself; where the folder allows nothing
        // else, doing the same keeps the game able to save and so to close.
        m_replacement = Replacement::InPlace;
        m_mode = Mode::Writing;
        return;
    }
    m_fd = fd;
    m_mode = Mode::Writing;
    if (m_replacingFile && retrying([&] { return sys().fchmod(fd, m_targetPermissions & 0777); }) != 0)
        failWriting(errno);
}

void TextFile::WriteLine(const QString &text)
{
    requireMode(Mode::Writing);
    QByteArray line = encodeWindows1252(text);
    line.append(carriageReturn).append(lineFeed);
    m_content += line;
    if (m_replacement == Replacement::InPlace)
        return;   // written in one piece at the close
    if (const int error = writeAll(m_fd, line.constData(), line.size()); error != 0)
        failWriting(error);
}

void TextFile::CloseFile()
{
    switch (m_mode) {
    case Mode::Closed:
        throw EInOutError(fileNotOpen);
    case Mode::Reading:
        closeQuietly();
        return;
    case Mode::Writing:
        break;
    }

    if (m_replacement == Replacement::InPlace) {
        writeInPlace();
        return;
    }
    if (retrying([&] { return sys().fsync(m_fd); }) != 0)
        failWriting(errno);
    if (m_replacement == Replacement::Unnamed)
        nameUnnamedReplacement();
    if (const int error = closeDescriptor(std::exchange(m_fd, -1)); error != 0)
        failWriting(error);
    if (retrying([&] { return sys().rename(m_temporaryPath.constData(), m_targetPath.constData()); }) != 0) {
        const int error = errno;
        if (!m_replacingFile || !folderRefusesChange(error))
            failWriting(error);
        // A sticky folder lets us create the replacement but not rename it over another
        // user's file; that file is writable, or the checks in Rewrite() had refused it.
        retrying([&] { return sys().unlink(m_temporaryPath.constData()); });
        m_temporaryPath.clear();
        writeInPlace();
        return;
    }

    const QByteArray directory = directoryOf(m_targetPath);
    m_temporaryPath.clear();
    m_targetPath.clear();
    m_content.clear();
    m_mode = Mode::Closed;
    syncDirectory(directory);
}

// Returns the descriptor, or -1 with errno set.
int TextFile::createNamedReplacement()
{
    for (int attempt = 1;; ++attempt) {
        m_temporaryPath = m_targetPath + temporaryInfix + randomSuffix();
        const int fd = retrying([&] {
            return sys().open(m_temporaryPath.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        });
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            m_temporaryPath.clear();
            errno = error;
            return -1;
        }
    }
}

// Gives the unnamed replacement a name beside the file, just before the rename, so that
// a crash earlier leaves nothing behind.
void TextFile::nameUnnamedReplacement()
{
    const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 1;; ++attempt) {
        m_temporaryPath = m_targetPath + temporaryInfix + randomSuffix();
        if (retrying([&] {
                return sys().linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, m_temporaryPath.constData(),
                                    AT_SYMLINK_FOLLOW);
            }) == 0)
            return;
        if (errno == ENOENT) {
            // No /proc to name the file by: write the content again into a named replacement.
            m_temporaryPath.clear();
            sys().close(std::exchange(m_fd, -1));
            m_fd = createNamedReplacement();
            if (m_fd < 0)
                failWriting(errno);
            if (const int error = writeAll(m_fd, m_content.constData(), m_content.size()); error != 0)
                failWriting(error);
            if (m_replacingFile && retrying([&] { return sys().fchmod(m_fd, m_targetPermissions & 0777); }) != 0)
                failWriting(errno);
            if (retrying([&] { return sys().fsync(m_fd); }) != 0)
                failWriting(errno);
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            m_temporaryPath.clear();
            failWriting(error);
        }
    }
}

// One write of the whole content, then the rest of the old content cut off and synced.
void TextFile::writeInPlace()
{
    m_fd = retrying([&] { return sys().open(m_targetPath.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0); });
    if (m_fd < 0)
        failWriting(errno);
    if (const int error = writeAll(m_fd, m_content.constData(), m_content.size()); error != 0)
        failWriting(error);
    if (retrying([&] { return sys().ftruncate(m_fd, off_t(m_content.size())); }) != 0)
        failWriting(errno);
    if (retrying([&] { return sys().fsync(m_fd); }) != 0)
        failWriting(errno);
    if (const int error = closeDescriptor(std::exchange(m_fd, -1)); error != 0)
        failWriting(error);
    m_targetPath.clear();
    m_content.clear();
    m_mode = Mode::Closed;
}

void TextFile::requireMode(Mode mode) const
{
    if (m_mode == Mode::Closed)
        throw EInOutError(fileNotOpen);
    if (m_mode != mode)
        throw EInOutError(mode == Mode::Reading ? fileNotOpenForInput : fileNotOpenForOutput);
}

void TextFile::closeQuietly()
{
    if (m_mode == Mode::Writing)
        discardReplacement();
    if (m_fd >= 0)
        sys().close(std::exchange(m_fd, -1));
    m_buffer.clear();
    m_bufferPosition = 0;
    m_atEnd = false;
    m_mode = Mode::Closed;
}

void TextFile::discardReplacement()
{
    if (m_fd >= 0)
        sys().close(std::exchange(m_fd, -1));
    if (!m_temporaryPath.isEmpty())
        retrying([&] { return sys().unlink(m_temporaryPath.constData()); });
    m_temporaryPath.clear();
    m_targetPath.clear();
    m_content.clear();
    m_mode = Mode::Closed;
}

void TextFile::failWriting(int errnoValue)
{
    discardReplacement();
    throwErrno(errnoValue);
}

bool FileExists(const QString &name)
{
    const QByteArray path = nativePath(name);
    struct stat status;
    if (retrying([&] { return sys().stat(path.constData(), &status); }) != 0) {
        if (errno == ENOENT)
            return false;
        throwErrno(errno);
    }
    return !S_ISDIR(status.st_mode);
}

void EraseFile(const QString &name)
{
    // Through the link, as the save writes through it: the link then dangles, and the
    // next save creates its target again.
    const ResolvedFile file = resolveLinks(nativePath(name));
    if (!file.exists)
        throwErrno(ENOENT);
    requireRegular(file.status);
    requireWritable(file);
    if (retrying([&] { return sys().unlink(file.path.constData()); }) != 0)
        throwErrno(errno);
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
