// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/textfile.h"

#include "platform/rtl/codepage1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileattributes.h"
#include "platform/rtl/filepaths.h"
#include "platform/rtl/replacementfiles.h"
#include "platform/rtl/replacementlock.h"
#include "platform/rtl/systemcalls.h"

#include <QScopeGuard>

#include <algorithm>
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
// An old file up to this size is read whole before it is written in place, to be put back
// whole if the save fails after cutting it.
constexpr off_t largestRestorable = 1024 * 1024;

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
    // Links are followed as the kernel would let the player follow them; the file they end
    // at is looked at before opening, so that a device or a pipe is not even opened.
    const ResolvedFile file = resolveLinks(nativePath(m_name));
    if (!file.exists)
        throwErrno(ENOENT);
    requireRegular(file.status);
    // Non-blocking, because a pipe put there after the look would otherwise hang the open;
    // not following a link put there after the look either.
    const int fd = retrying([&] {
        return sys().open(file.path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    });
    if (fd < 0)
        throwErrno(errno);
    struct stat status;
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
    QString text = read(maxChars);
    endLine();
    return text;
}

QString TextFile::read(int maxChars)
{
    requireMode(Mode::Reading);
    QByteArray taken;
    while (taken.size() < maxChars) {
        const int byte = peekByte();
        if (byte == endOfFile || byte == carriageReturn)
            break;
        taken.append(char(nextByte()));
    }
    return decodeWindows1252(taken.constData(), taken.size());
}

void TextFile::endLine()
{
    requireMode(Mode::Reading);
    skipPastCarriageReturn();
    if (peekByte() == lineFeed)
        nextByte();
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
    m_target = target.status;
    m_content.clear();
    m_mode = Mode::Writing;

    // A replacement would be a new inode: the file's other names would keep the old content.
    if (m_replacingFile && target.status.st_nlink > 1) {
        m_replacement = Replacement::InPlace;
        return;
    }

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
        if (!m_replacingFile || !(folderRefusesChange(error) || noRoomForAnotherFile(error)))
            failWriting(error);
        // The old program wrote into the file itself; where the folder allows nothing
        // else, doing the same keeps the game able to save and so to close. With no inode
        // or quota left for a replacement, the file's own blocks still take the content.
        m_replacement = Replacement::InPlace;
        return;
    }
    m_fd = fd;
    if (!m_replacingFile)
        return;
    bool inPlaceKeepsIt = false;
    if (const int error = adoptOwnerAndMode(fd, inPlaceKeepsIt); error != 0) {
        if (!inPlaceKeepsIt)
            failWriting(error);
        // Another user's file that the player may write, or one whose attributes the
        // replacement cannot take: only the file itself keeps its owner, group and every
        // attribute, so the content goes into it in place.
        dropReplacement();
        m_replacement = Replacement::InPlace;
    }
}

void TextFile::writeLine(const QString &text)
{
    requireMode(Mode::Writing);
    QByteArray line = encodeWindows1252(text);
    line.append(carriageReturn).append(lineFeed);
    m_content += line;
    if (m_replacement == Replacement::InPlace)
        return; // written in one piece at the close
    if (const int error = writeAll(m_fd, line.constData(), line.size()); error != 0)
        failWriting(error);
}

void TextFile::closeFile()
{
    switch (m_mode) {
    case Mode::Closed: throw EInOutError(fileNotOpen);
    case Mode::Reading: closeQuietly(); return;
    case Mode::Writing: break;
    }

    if (m_replacement == Replacement::InPlace) {
        writeInPlace();
        return;
    }
    if (retrying([&] { return sys().fsync(m_fd); }) != 0)
        failWriting(errno);
    if (m_replacement == Replacement::Unnamed)
        nameUnnamedReplacement();
    // The lock on the file itself goes over to the replacement before it takes its place.
    bool replaced = false;
    const QByteArray target = m_targetPath;
    const auto settleLock = qScopeGuard(
        [&, lockFd = lockReplacementOf(m_targetPath, m_fd)] { replacementSettled(target, lockFd, replaced); });
    if (const int error = closeDescriptor(std::exchange(m_fd, -1)); error != 0)
        failWriting(error);
    if (retrying([&] { return sys().rename(m_temporaryPath.constData(), m_targetPath.constData()); }) != 0) {
        const int error = errno;
        if (!m_replacingFile || !(folderRefusesChange(error) || isMountPoint(error)))
            failWriting(error);
        // A sticky folder lets us create the replacement but not rename it over another
        // user's file; that file is writable, or the checks in rewrite() had refused it.
        // A file mounted over its name (a bind mount) cannot be replaced either.
        dropReplacement();
        writeInPlace();
        return;
    }
    replaced = true;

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
        const int fd = retrying(
            [&] { return sys().open(m_temporaryPath.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666); });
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

// The replacement takes the file's owner, group, extended attributes and mode before it
// takes its place. Returns 0 or the errno of the failed call; inPlaceKeepsIt tells whether
// writing the file in place would keep what the replacement could not take. The owner
// comes first, because a change of owner clears the set-id bits and drops a file
// capability; the mode comes last, so that the ACL's mask and the group's bits agree
// and nothing set before clears a set-id bit. An ACL that the replacement took from its
// folder's default ACL goes, so the group's permission never widens or narrows.
int TextFile::adoptOwnerAndMode(int fd, bool &inPlaceKeepsIt)
{
    if (retrying([&] { return sys().fchown(fd, m_target.st_uid, m_target.st_gid); }) != 0) {
        inPlaceKeepsIt = ownerCannotBeKept(errno);
        return errno;
    }
    // Whatever stops the copy (a file system that takes no attributes, a label only an
    // administrator may set), the file in place keeps them all.
    if (const int error = copyExtendedAttributes(m_targetPath, fd); error != 0) {
        inPlaceKeepsIt = true;
        return error;
    }
    if (retrying([&] { return sys().fchmod(fd, m_target.st_mode & 07777); }) != 0) {
        inPlaceKeepsIt = ownerCannotBeKept(errno);
        return errno;
    }
    return 0;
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
            })
            == 0)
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
            // The unnamed one took the owner already, so this one can as well.
            if (m_replacingFile) {
                bool inPlaceKeepsIt = false;
                if (const int error = adoptOwnerAndMode(m_fd, inPlaceKeepsIt); error != 0)
                    failWriting(error);
            }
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

// The file itself, overwritten: for a folder that refuses a replacement, another user's
// file, or a file with several names. One write of the whole new content at the start of
// the file, then the rest of a longer old content cut off, then a sync.
//
// Why a kill at any moment leaves a file that loads as the old or the new state:
// - before the write, the file is untouched;
// - the write puts a hundred bytes or so into the file's first page in one call; the
//   kernel copies a page in one piece and acts on a fatal signal only between pages, so
//   a kill leaves all of the new bytes or none of them;
// - between the write and the cut, the nine new lines are followed by the tail of a
//   longer old content, which the reader never reaches: it loads as the new state;
// - after the cut, only the new content is there.
// A short write is no kill: the disk is full or the file-size limit is reached, and the
// call that follows fails. Then, as after any failure once the first bytes are written
// (the cut, the sync or the close included), the bytes already overwritten are written back from the
// old content read before (they fitted once, so they fit again), the file is cut back
// to its old length, and the save reports the error. Where the old content could not be
// read (the player may write the file but not read it) or the restoring write fails, the
// first byte becomes code 26, which the reader takes as the end of the file: the next
// load then refuses the file instead of loading a mix.
void TextFile::writeInPlace()
{
    bool readable = true;
    m_fd = retrying([&] {
        return sys().open(m_targetPath.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
    });
    if (m_fd < 0 && errno == EACCES) {
        readable = false;
        m_fd = retrying([&] {
            return sys().open(m_targetPath.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        });
    }
    if (m_fd < 0)
        failWriting(errno);
    // Only the regular file that rewrite() checked: nothing put in its place since.
    struct stat status;
    if (retrying([&] { return sys().fstat(m_fd, &status); }) != 0)
        failWriting(errno);
    if (!S_ISREG(status.st_mode) || status.st_dev != m_target.st_dev || status.st_ino != m_target.st_ino)
        failWriting(EACCES);

    // The whole old content where it is no larger than a save could sensibly be, so that
    // even a file already cut can be put back; else as much as the new content covers.
    QByteArray old;
    bool wholeOld = false;
    if (readable) {
        old.resize(std::max(m_content.size(), qsizetype(std::min<off_t>(status.st_size, largestRestorable))));
        qsizetype got = 0;
        while (got < old.size()) {
            const ssize_t part = retrying(
                [&] { return sys().pread(m_fd, old.data() + got, size_t(old.size() - got), off_t(got)); });
            if (part < 0)
                failWriting(errno);
            if (part == 0)
                break;
            got += part;
        }
        old.truncate(got);
        wholeOld = off_t(got) >= status.st_size;
    }
    const QByteArray *oldContent = readable ? &old : nullptr;

    qsizetype written = 0;
    int error = 0;
    while (written < m_content.size()) {
        const ssize_t part = retrying([&] {
            return sys().pwrite(m_fd, m_content.constData() + written, size_t(m_content.size() - written),
                                off_t(written));
        });
        if (part <= 0) {
            error = part < 0 ? errno : EIO;
            break;
        }
        written += part;
    }
    if (error != 0) {
        if (written > 0)
            restoreInPlace(oldContent, wholeOld, written, status.st_size, false);
        failWriting(error);
    }
    // A cut that fails leaves the new lines followed by the old tail; a failed sync, a file
    // whose new content may not last. Either way the old content goes back.
    if (retrying([&] { return sys().ftruncate(m_fd, off_t(m_content.size())); }) != 0) {
        error = errno;
        restoreInPlace(oldContent, wholeOld, written, status.st_size, false);
        failWriting(error);
    }
    const bool cut = off_t(m_content.size()) < status.st_size;
    if (retrying([&] { return sys().fsync(m_fd); }) != 0) {
        error = errno;
        restoreInPlace(oldContent, wholeOld, written, status.st_size, cut);
        failWriting(error);
    }
    if (const int closeError = closeDescriptor(std::exchange(m_fd, -1)); closeError != 0) {
        // The save is reported as failed, so the file must not keep the new content: the
        // descriptor is gone whatever close() returned, and the old content goes back
        // through a new one, to the file checked and no other.
        m_fd = retrying([&] {
            return sys().open(m_targetPath.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        });
        struct stat reopened;
        if (m_fd >= 0 && retrying([&] { return sys().fstat(m_fd, &reopened); }) == 0 && reopened.st_dev == status.st_dev
            && reopened.st_ino == status.st_ino)
            restoreInPlace(oldContent, wholeOld, written, status.st_size, cut);
        failWriting(closeError);
    }
    m_targetPath.clear();
    m_content.clear();
    m_mode = Mode::Closed;
}

// Puts back the old content over the first `written` bytes (all of it where the file was
// cut, which needs the whole old content), and the old length; or marks the file as ended
// where that cannot be done. Its own failures are passed over: the error of the save is
// the one to report.
void TextFile::restoreInPlace(const QByteArray *old, bool wholeOld, qsizetype written, off_t oldSize, bool cut)
{
    bool restored = false;
    if (old && (!cut || wholeOld)) {
        const qsizetype back = cut ? old->size() : std::min(written, old->size());
        qsizetype done = 0;
        while (done < back) {
            const ssize_t part = retrying(
                [&] { return sys().pwrite(m_fd, old->constData() + done, size_t(back - done), off_t(done)); });
            if (part <= 0)
                break;
            done += part;
        }
        restored = done == back
            && (off_t(written) <= oldSize || retrying([&] { return sys().ftruncate(m_fd, oldSize); }) == 0);
    }
    if (!restored)
        retrying([&] { return sys().pwrite(m_fd, &endOfFileMark, 1, 0); });
    retrying([&] { return sys().fsync(m_fd); });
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

void TextFile::dropReplacement()
{
    if (m_fd >= 0)
        sys().close(std::exchange(m_fd, -1));
    if (!m_temporaryPath.isEmpty())
        retrying([&] { return sys().unlink(m_temporaryPath.constData()); });
    m_temporaryPath.clear();
}

void TextFile::discardReplacement()
{
    dropReplacement();
    m_targetPath.clear();
    m_content.clear();
    m_mode = Mode::Closed;
}

void TextFile::failWriting(int errnoValue)
{
    discardReplacement();
    throwErrno(errnoValue);
}
