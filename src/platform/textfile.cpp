// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "codepage1252.h"
#include "exceptions.h"
#include "filechecks.h"
#include "filelinks.h"
#include "filepaths.h"
#include "posixcalls.h"
#include "replacementfiles.h"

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

// The run-time library's own codes for a file used in the wrong state.
constexpr int fileNotOpen = 103;
constexpr int fileNotOpenForInput = 104;
constexpr int fileNotOpenForOutput = 105;

} // namespace

TextFile::TextFile() = default;

TextFile::~TextFile()
{
    closeQuietly();
}

void TextFile::assignFile(const QString &name)
{
    m_name = name;
}

void TextFile::reset()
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

QString TextFile::readLine(int maxChars)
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

void TextFile::rewrite()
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

void TextFile::writeLine(const QString &text)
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

void TextFile::closeFile()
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
        // user's file; that file is writable, or the checks in rewrite() had refused it.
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
        m_temporaryPath = replacementPathFor(m_targetPath);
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
        m_temporaryPath = replacementPathFor(m_targetPath);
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
