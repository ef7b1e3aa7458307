// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/dialogs.h"

#include "platform/controls/application.h"
#include "platform/controls/linebreaks.h"
#include "platform/controls/placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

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

// A message box centred on the screen, frame included. Qt guesses a frame
// 40 pixels high where it knows of none yet, without a window manager or
// before one has framed a window, and puts the box that much too high.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box takes its final size here.
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

// Wraps at word boundaries to at most half the width of the screen it opens on, on as few
// lines as that allows. Qt on its own wraps anything wider than 500 pixels
// and lets a single long word widen the box past half the screen. The limits
// are set on the text alone: a style sheet would reach the icon's label too
// and push the text away from the icon.
void limitWidthToHalfTheScreen(QMessageBox &box)
{
    const QScreen *screen = placementScreen(&box);
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!screen || !text)
        return;
    const int half = screen->availableGeometry().width() / 2;
    box.ensurePolished();
    text->setWordWrap(false);
    const int unwrapped = text->sizeHint().width();
    text->setMinimumWidth(std::min(unwrapped, half));
    text->setMaximumWidth(half);
}

void runBox(QMessageBox &box)
{
    limitWidthToHalfTheScreen(box);
    // Made on the screen before the dialog first places itself, the box
    // takes every later position as that of its client area, as the forms do,
    // and not as that of a frame the window manager has not drawn yet.
    box.winId();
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

void showMessageBox(const QString &text, const QString &spokenText)
{
    if (responder()) {
        responder()({DialogKind::Message, applicationTitle(), text, spokenText});
        return;
    }
    CentredMessageBox box(QMessageBox::NoIcon, applicationTitle(), withQtLineBreaks(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); label && !spokenText.isEmpty())
        label->setAccessibleName(spokenText);
    runBox(box);
}

void showErrorBox(const QString &message)
{
    const QString text = errorBoxText(message);
    if (responder()) {
        responder()({DialogKind::Error, applicationTitle(), text});
        return;
    }
    CentredMessageBox box(QMessageBox::Critical, applicationTitle(), withQtLineBreaks(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    runBox(box);
}

bool confirmYesNo(const QString &caption, const QString &text)
{
    if (responder())
        return responder()({DialogKind::Confirmation, caption, text});
    CentredMessageBox box(QMessageBox::Question, caption, withQtLineBreaks(text));
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    runBox(box);
    return box.clickedButton() == yes;
}
