// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/exceptions.h"

#include <cerrno>

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

EInOutError::EInOutError(int code) : Exception(messageFor(code)), errorCode(code)
{}

QString EInOutError::messageFor(int errorCode)
{
    switch (errorCode) {
    case 2: return QStringLiteral("Datei nicht gefunden");
    case 3: return QStringLiteral("Ungültiger Dateiname");
    case 4: return QStringLiteral("Zu viele geöffnete Dateien");
    case 5: return QStringLiteral("Dateizugriff verweigert");
    case 100: return QStringLiteral("Versuch hinter dem Dateiende zu lesen");
    case 101: return QStringLiteral("Zu wenig Speicherplatz");
    case 106: return QStringLiteral("Ungültige numerische Eingabe");
    default: return QStringLiteral("E/A-Fehler %1").arg(errorCode);
    }
}

int EInOutError::codeFromErrno(int errnoValue)
{
    // Windows numbers for the same conditions, so that the messages match the table.
    switch (errnoValue) {
    case ENOENT: return 2; // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3; // ERROR_PATH_NOT_FOUND / invalid name
    case EMFILE:
    case ENFILE: return 4; // ERROR_TOO_MANY_OPEN_FILES
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5; // ERROR_ACCESS_DENIED
    case EBUSY:
    case ETXTBSY: return 32; // ERROR_SHARING_VIOLATION
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112; // ERROR_DISK_FULL
    case EIO: return 1117;  // ERROR_IO_DEVICE
    default: return 31;     // ERROR_GEN_FAILURE
    }
}

EConvertError EConvertError::notAnInteger(const QString &text)
{
    return EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

EZeroDivide::EZeroDivide() : Exception(QStringLiteral("Gleitkommadivision durch Null"))
{}
