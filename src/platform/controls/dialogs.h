// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// The modal boxes the program shows. Each takes its caption from the
// application title, except the confirmation, which has its own.
enum class DialogKind { Message, Error, Confirmation };

struct DialogRequest {
    DialogKind kind;
    QString caption;
    QString text;
    QString spokenText = QString();
};

// The plain message box: the text, no icon, one "OK". Screen readers read
// spokenText in place of the text where one is given: what the box says,
// with what the player sees beside it on the window.
void showMessageBox(const QString &text, const QString &spokenText = QString());
// The error box: stop icon, one "OK"; a full stop is appended when the
// message's last character sorts after '.'.
void showErrorBox(const QString &message);
// A question with "&Ja" (default, Enter) and "&Nein" (cancel, Esc). True only for "&Ja".
bool confirmYesNo(const QString &caption, const QString &text);

// The text the error box shows for a message.
QString errorBoxText(const QString &message);

// Test seam: while a responder is set, every box is handed to it instead of
// being shown, at the moment it would open; its result answers a confirmation.
using DialogResponder = std::function<bool(const DialogRequest &)>;
void setDialogResponder(DialogResponder responder);
