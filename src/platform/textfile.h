// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A text file of CR LF lines in Latin-1, read or written as a whole.
// Every failure raises EInOutError with the code of the host's error.
//
// Writing never touches the old file until the new content is complete: it goes
// into a temporary file beside it, which CloseFile() renames over the old one.
class TextFile {
public:
    TextFile();
    ~TextFile();
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void AssignFile(const QString &name);
    void Reset();
    // Takes at most maxChars characters, stopping before a CR, then skips the rest of
    // the line with its CR and one LF right after it. Gives "" at the end of the file.
    QString ReadLine(int maxChars);
    void Rewrite();
    void WriteLine(const QString &text);
    void CloseFile();
    bool isOpen() const { return m_mode != Mode::Closed; }

private:
    enum class Mode { Closed, Reading, Writing };

    void requireMode(Mode mode) const;
    void closeQuietly();
    void discardReplacement();
    [[noreturn]] void failWriting(int errnoValue);

    QString m_name;
    Mode m_mode = Mode::Closed;
    // Reading: the content up to the end-of-file mark, and where the next line starts.
    QByteArray m_content;
    qsizetype m_position = 0;
    // Writing: the temporary file and the file it is going to replace.
    int m_fd = -1;
    QByteArray m_temporaryPath;
    QByteArray m_targetPath;
};

// An existing file; a directory of that name counts as none.
bool FileExists(const QString &name);
// Removes a file; refuses directories and files without any write permission bit.
void EraseFile(const QString &name);
