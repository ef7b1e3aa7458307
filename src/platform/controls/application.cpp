// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/application.h"

#include "platform/controls/accessibility.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/focusring.h"
#include "platform/controls/form.h"
#include "platform/controls/hinttracker.h"
#include "platform/controls/translations.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/floattext.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <stdexcept>

TApplication *Application = nullptr;

TApplication::TApplication() : m_hints(std::make_unique<HintTracker>())
{}

TApplication::~TApplication()
{
    destroyForms();
}

void TApplication::initialize()
{
    if (Application)
        return;
    Application = new TApplication;
    Application->setParent(qApp);
    // Closing a window must never end Qt's loop behind our back: the main form's
    // close decides that, once the handler that is running has returned.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(Application);
    readDecimalSeparatorFromLocale();
    loadQtGermanTranslation();
    Accessibility::install();
    FocusRing::followFocus();
}

void TApplication::adoptForm(TForm *form)
{
    m_forms.push_back(form);
    if (!mainForm) {
        mainForm = form;
    } else {
        // Every other form is shown as a dialog window of the main form (its
        // owner is set when it is shown): on X11 only a dialog window tells
        // the window manager whom it belongs to. It keeps all its title bar buttons.
        form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                             | Qt::WindowCloseButtonHint);
    }
    form->buildFromDesign();
    if (form->OnCreate)
        guard([&] { form->OnCreate(form); });
    // OnCreate may have built controls of its own, so this comes last.
    Accessibility::describeByHints(form);
}

void TApplication::run()
{
    if (mainForm)
        mainForm->show();
    // Handles what is waiting, then, with nothing left, does the idle work and
    // waits. Only this loop is idle: a long game's pump and the modal boxes'
    // loops never are.
    while (!m_terminated) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // No QEventLoop runs at this level, so deferred deletions need a nudge.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_terminated)
            break;
        idle();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void TApplication::idle()
{
    m_hints->idle();
}

void TApplication::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::showException(const std::exception &error) noexcept
{
    try {
        const auto *known = dynamic_cast<const Exception *>(&error);
        showErrorBox(known ? known->message() : QString::fromUtf8(error.what()));
    } catch (...) {
        // Nothing sensible is left to do when the error box itself fails.
    }
}

void TApplication::destroyForms()
{
    // Delete in reverse order of creation, the main form last.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it)
        delete *it;
    m_forms.clear();
    mainForm = nullptr;
    m_terminated = false;
    m_hints->reset();
}

void TApplication::bringForwardInsteadOf(const QObject *receiver)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    auto *form = widget ? qobject_cast<TForm *>(widget->window()) : nullptr;
    if (!form || form->isEnabled() || std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end())
        return;
    // The form disabled meanwhile waits for another that is open; input
    // meant for the waiting form goes to that one, raised and with the focus.
    for (auto it = m_forms.rbegin(); it != m_forms.rend(); ++it) {
        TForm *open = *it;
        if (open != form && open->isVisible() && open->isEnabled()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: m_hints->mouseMoved(watched, event); break;
    case QEvent::MouseButtonPress:
    case QEvent::WindowActivate: bringForwardInsteadOf(watched); break;
    case QEvent::Quit:
        // Only the window system sends this, when the session ends (the
        // session manager's "die"). The program then ends without closing its
        // windows, so FormClose does not run and nothing is saved, and a
        // disabled window cannot hold up the logout. Qt would close every
        // window first.
        if (watched == qApp) {
            terminate();
            return true;
        }
        break;
    case QEvent::LocaleChange:
        if (watched == qApp)
            readDecimalSeparatorFromLocale();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
