// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include "application.h"
#include "button.h"
#include "label.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
}

QObject *TForm::FindComponent(const QString &name) const
{
    return m_components.value(lookupKey(name));
}

void TForm::registerComponent(QObject *component)
{
    if (!component->objectName().isEmpty())
        m_components.insert(lookupKey(component->objectName()), component);
}

void TForm::registerDesignComponents()
{
    for (QObject *child : findChildren<QObject *>())
        registerComponent(child);
}

void TForm::restoreDesignLineBreaks()
{
    for (TLabel *label : findChildren<TLabel *>()) {
        QString caption = label->Caption();
        if (caption.contains(QLatin1Char('\n')) && !caption.contains(QLatin1Char('\r')))
            label->setCaption(caption.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Qt never hides or ends anything on its own here: a failed OnClose
    // abandons the close, and the main form's close ends the program only once
    // the handler running now (perhaps a long game) has returned to the loop.
    event->ignore();
    TCloseAction action = caHide;
    const bool closed = Application->guard([&] {
        if (OnClose)
            OnClose(this, action);
    });
    if (!closed)
        return;
    if (Application->MainForm == this)
        Application->Terminate();
    else
        hide();
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (TButton *button : findChildren<TButton *>()) {
            if (button->Cancel() && button->isVisible() && button->isEnabled()) {
                Application->guard([&] { button->Click(); });
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent *event)
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}
