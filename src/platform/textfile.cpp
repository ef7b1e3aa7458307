// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "exceptions.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char carriageReturn = 13;
constexpr char lineFeed = 10;
constexpr char endOfFileMark = 26;

// The run-time library's own codes for a file used in the wrong state.
constexpr int fileNotOpen = 103;
constexpr int fileNotOpenForInput = 104;
constexpr int fileNotOpenForOutput = 105;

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

// Root passes every access check, so write protection is judged by the mode bits alone.
bool isWriteProtected(const struct stat &status)
{
    return (status.st_mode & 0222) == 0;
}

QByteArray randomSuffix()
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, Qt::Uninitialized);
    for (char &c : suffix)
        c = alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
    return suffix;
}

// Returns 0 or the errno of the failed read.
int readAll(int fd, QByteArray &content)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        content.append(buffer, got);
    }
}

// Returns 0 or the errno of the failed write.
int writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Makes the rename durable. A directory we may not open cannot be synced; the new
// content is in place by then, so that is no reason to report a failed save.
void syncDirectory(const QByteArray &directory)
{
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL)
        throwErrno(error);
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
    const int fd = ::open(nativePath(m_name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno);
    QByteArray content;
    const int error = readAll(fd, content);
    ::close(fd);
    if (error != 0)
        throwErrno(error);

    const qsizetype mark = content.indexOf(endOfFileMark);
    if (mark >= 0)
        content.truncate(mark);
    m_content = std::move(content);
    m_position = 0;
    m_mode = Mode::Reading;
}

QString TextFile::ReadLine(int maxChars)
{
    requireMode(Mode::Reading);
    const qsizetype size = m_content.size();
    const char *bytes = m_content.constData();

    const qsizetype start = m_position;
    qsizetype end = start;
    while (end - start < maxChars && end < size && bytes[end] != carriageReturn)
        ++end;
    const QString text = QString::fromLatin1(bytes + start, end - start);

    while (end < size && bytes[end] != carriageReturn)
        ++end;
    if (end < size)
        ++end;
    if (end < size && bytes[end] == lineFeed)
        ++end;
    m_position = end;
    return text;
}

void TextFile::Rewrite()
{
    closeQuietly();
    const QByteArray target = nativePath(m_name);
    if (target.isEmpty())
        throwErrno(ENOENT);

    struct stat status;
    const bool replacing = ::stat(target.constData(), &status) == 0;
    if (replacing) {
        if (S_ISDIR(status.st_mode))
            throwErrno(EISDIR);
        if (isWriteProtected(status))
            throwErrno(EACCES);
    } else if (errno != ENOENT) {
        throwErrno(errno);
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary = target + ".tmp-" + randomSuffix();
        fd = ::open(temporary.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throwErrno(errno);
    }
    if (replacing && ::fchmod(fd, status.st_mode & 0777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        throwErrno(error);
    }

    m_fd = fd;
    m_temporaryPath = temporary;
    m_targetPath = target;
    m_mode = Mode::Writing;
}

void TextFile::WriteLine(const QString &text)
{
    requireMode(Mode::Writing);
    QByteArray line = text.toLatin1();
    line.append(carriageReturn).append(lineFeed);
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

    if (::fsync(m_fd) != 0)
        failWriting(errno);
    // Linux releases the descriptor even when close() is interrupted, and the data is synced.
    if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR)
        failWriting(errno);
    if (::rename(m_temporaryPath.constData(), m_targetPath.constData()) != 0)
        failWriting(errno);

    const QByteArray directory = directoryOf(m_targetPath);
    m_temporaryPath.clear();
    m_targetPath.clear();
    m_mode = Mode::Closed;
    syncDirectory(directory);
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
    m_content.clear();
    m_position = 0;
    m_mode = Mode::Closed;
}

void TextFile::discardReplacement()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporaryPath.isEmpty())
        ::unlink(m_temporaryPath.constData());
    m_temporaryPath.clear();
    m_targetPath.clear();
    m_mode = Mode::Closed;
}

void TextFile::failWriting(int errnoValue)
{
    discardReplacement();
    throwErrno(errnoValue);
}

bool FileExists(const QString &name)
{
    struct stat status;
    return ::stat(nativePath(name).constData(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void EraseFile(const QString &name)
{
    const QByteArray path = nativePath(name);
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        throwErrno(errno);
    if (S_ISDIR(status.st_mode))
        throwErrno(EISDIR);
    if (isWriteProtected(status))
        throwErrno(EACCES);
    if (::unlink(path.constData()) != 0)
        throwErrno(errno);
}
