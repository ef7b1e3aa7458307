// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A text file of CR LF lines in the Windows-1252 code page, read as a stream and
// written as a whole. Every failure raises EInOutError with the code of the host's error.
// Only regular files are read or written; anything else counts as access denied.
//
// Writing never touches the old file until the new content is complete: it goes into a
// replacement beside the file (behind any symbolic links), which closeFile() renames over
// it, with the file's owner, group, extended attributes (ACLs, security labels) and mode.
// closeFile() writes the content into the file in place instead where a replacement would
// lose something or cannot be made: where the folder lets no replacement be made or
// renamed but the file itself may be written, where the replacement could not take the
// file's owner and group or its extended attributes, where the file system has no room
// for another file (no inode or quota left), and where the file has several hard links.
class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void assignFile(const QString &name);
    void reset();
    // Takes at most maxChars characters, stopping before a CR, then skips the rest of
    // the line with its CR and one LF right after it. Gives "" at the end of the file.
    QString readLine(int maxChars);
    // The two halves of readLine(): take characters of the line without leaving it, then
    // skip its rest, so that a reader can take more of a line once it sees the start.
    QString read(int maxChars);
    void endLine();
    void rewrite();
    void writeLine(const QString &text);
    void closeFile();
    bool isOpen() const { return m_mode != Mode::Closed; }

private:
    enum class Mode { Closed, Reading, Writing };
    enum class Replacement { Unnamed, Named, InPlace };

    int nextByte();
    int peekByte();
    void skipPastCarriageReturn();
    void requireMode(Mode mode) const;
    void closeQuietly();
    void dropReplacement();
    void discardReplacement();
    int createNamedReplacement();
    int adoptOwnerAndMode(int fd, bool &inPlaceKeepsIt);
    void nameUnnamedReplacement();
    void writeInPlace();
    void restoreInPlace(const QByteArray *old, bool wholeOld, qsizetype written, off_t oldSize, bool cut);
    [[noreturn]] void failWriting(int errnoValue);

    QString m_name;
    Mode m_mode = Mode::Closed;
    int m_fd = -1;
    // Reading: a window onto the file; bytes past an end-of-file mark are never handed out.
    QByteArray m_buffer;
    qsizetype m_bufferPosition = 0;
    bool m_atEnd = false;
    // Writing: everything written so far, the file being replaced, and its replacement.
    QByteArray m_content;
    QByteArray m_targetPath;
    QByteArray m_temporaryPath;
    Replacement m_replacement = Replacement::Named;
    bool m_replacingFile = false;
    struct stat m_target {}; // the file being replaced, as rewrite() found it
};
