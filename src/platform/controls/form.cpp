// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/form.h"

#include "platform/controls/application.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    // Disabling clears the focus before the form hears of it, so the form keeps
    // its own note of where the focus was; a focus that merely goes away leaves it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && now->window() == this)
            m_lastFocus = now;
        else if (!now && old && old->window() == this && !old->isEnabled())
            focusNextAfterDisabled(old);
    });
}

// Qt moves the focus on from a control that is disabled itself, but where a
// control's parent is disabled (a game field locked by a draw) it takes the
// focus away altogether, and the keyboard then reaches nothing until Tab. The
// focus goes on as Tab would take it. A form disabled as a whole keeps its
// note instead and gives the focus back once it is enabled again.
void TForm::focusNextAfterDisabled(QWidget *old)
{
    if (!isEnabled() || !isActiveWindow())
        return;
    for (QWidget *next = old->nextInFocusChain(); next && next != old; next = next->nextInFocusChain()) {
        if (next->window() == this && next->isEnabled() && next->isVisibleTo(this)
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled())
        m_focusToRestore = m_lastFocus;
    // Qt counts a window whose own window is active as active too, and gives
    // the focus to whichever control it finds once the other one closes: so the
    // focus goes back when this window itself is the active one again.
    if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this && m_focusToRestore) {
        if (m_focusToRestore->isEnabled() && m_focusToRestore->isVisibleTo(this))
            m_focusToRestore->setFocus(Qt::ActiveWindowFocusReason);
        m_focusToRestore = nullptr;
    }
}

QObject *TForm::findComponent(const QString &name) const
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
    // A disabled form takes no input, and a close request from its title bar,
    // Alt+F4 or another program is input too. The end of the session does not
    // come this way: it reaches the application as a quit (see TApplication).
    if (!isEnabled())
        return;
    TCloseAction action = caHide;
    const bool closed = Application->guard([&] {
        if (OnClose)
            OnClose(this, action);
    });
    if (!closed)
        return;
    if (Application->mainForm == this)
        Application->terminate();
    else
        hide();
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (TButton *button : findChildren<TButton *>()) {
            if (button->Cancel() && button->isVisible() && button->isEnabled()) {
                Application->guard([&] { button->triggerClick(); });
                return;
            }
        }
        // Without a cancel button to take it, Escape closes a dialog window as
        // its close box does; the main window stays.
        if (Application && Application->mainForm != this) {
            close();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent *event)
{
    // The window exists on the screen by now but is not mapped yet, so what
    // is set here holds from its first appearance.
    if (TForm *main = Application ? Application->mainForm : nullptr; main && main != this) {
        // The other windows belong to the main window: the window manager keeps
        // them above it and treats them as its dialogs.
        if (windowHandle() && main->windowHandle())
            windowHandle()->setTransientParent(main->windowHandle());
    }
    if (!m_shownBefore) {
        m_shownBefore = true;
        centreOnScreen(this);
    }
    QWidget::showEvent(event);
}
