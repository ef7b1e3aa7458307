// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "application.h"
#include "linebreaks.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

DialogResponder &responder()
{
    static DialogResponder instance;
    return instance;
}

QString applicationTitle()
{
    return Application ? Application->Title : QString();
}

// Wraps at word boundaries to at most half the screen's width, as the boxes should.
void limitWidthToHalfTheScreen(QMessageBox &box)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        box.setStyleSheet(QStringLiteral("QLabel { max-width: %1px; }").arg(screen->availableGeometry().width() / 2));
}

void runBox(QMessageBox &box)
{
    limitWidthToHalfTheScreen(box);
    box.exec();
}

} // namespace

void setDialogResponder(DialogResponder newResponder)
{
    responder() = std::move(newResponder);
}

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowMessage(const QString &text)
{
    if (responder()) {
        responder()({DialogKind::Message, applicationTitle(), text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), withQtLineBreaks(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    runBox(box);
}

void ShowErrorBox(const QString &message)
{
    const QString text = errorBoxText(message);
    if (responder()) {
        responder()({DialogKind::Error, applicationTitle(), text});
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), withQtLineBreaks(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    runBox(box);
}

bool ConfirmYesNo(const QString &caption, const QString &text)
{
    if (responder())
        return responder()({DialogKind::Confirmation, caption, text});
    QMessageBox box(QMessageBox::Question, caption, withQtLineBreaks(text));
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    runBox(box);
    return box.clickedButton() == yes;
}
