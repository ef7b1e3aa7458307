// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Errors are exceptions carrying the German message the error box shows.
// Handlers never catch them; the application object does, where it calls a handler.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failed file operation. errorCode uses the Windows numbering of the
// save file's error table (2, 3, 4, 5, 32, 112, ...), which picks the message.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    int errorCode;

    static QString messageFor(int errorCode);
    // Maps a host errno value onto the error table's code.
    static int codeFromErrno(int errnoValue);
    static EInOutError fromErrno(int errnoValue) { return EInOutError(codeFromErrno(errnoValue)); }
};

// A text that is not a valid whole number in range.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    // "'<text>' ist kein gültiger Integerwert"
    static EConvertError notAnInteger(const QString &text);
};

// Floating-point division by zero; C++ does not trap on it, so callers test and throw.
class EZeroDivide : public Exception {
public:
    EZeroDivide();
};
