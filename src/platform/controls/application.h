// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class TForm;
class HintTracker;

// The application object: the title, the forms it owns, the message loop and
// pump, and the error box for every exception that leaves a handler.
//
// It is the hub of the controls: initialize() installs the facilities every window
// shares (accessibility, the focus ring, Qt's German texts, the hint tracker), and
// those facilities and the controls in turn ask the one `Application` for the main
// form, the title or the tracker. Only their sources include each other's headers for
// that; no header of the controls includes another but notifyevent.h.
class TApplication : public QObject {
    Q_OBJECT
public:
    // Needs the QApplication to exist already.
    static void initialize();
    ~TApplication() override;

    QString Title;
    TForm *mainForm = nullptr;

    // The reference is set before the form is built and its OnCreate runs,
    // so handlers may use it during creation. The first form created becomes the main form.
    template<class Form>
    void createForm(Form *&reference)
    {
        auto *form = new Form;
        reference = form;
        adoptForm(form);
    }

    // Shows the main form and handles messages until terminate() has been called
    // and control is back in this loop.
    void run();
    // Handles all pending messages, then returns. Never idle: the hint stands still.
    void processMessages();
    // What the loop of run() does once no message is waiting: the status bar
    // takes the hint of the control under the pointer. Tests call it in place of the loop.
    void idle();
    void terminate() { m_terminated = true; }
    bool terminated() const { return m_terminated; }

    // Runs a handler; an exception leaving it is shown in the error box and
    // goes no further. Returns whether the handler finished normally.
    template<class Handler>
    bool guard(Handler &&handler) noexcept
    {
        try {
            handler();
            return true;
        } catch (const std::exception &error) {
            showException(error);
        } catch (...) {
            showException(std::runtime_error("unknown error"));
        }
        return false;
    }
    bool dispatch(const TNotifyEvent &event, TObject *sender) noexcept
    {
        return !event || guard([&] { event(sender); });
    }

    void showException(const std::exception &error) noexcept;

    HintTracker &hints() { return *m_hints; }

    // Destroys the forms (the program's end, or a test's teardown) and forgets the main form.
    void destroyForms();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TApplication();
    void adoptForm(TForm *form);
    // A click on a disabled form, or its activation, brings forward the open
    // form it waits for instead.
    void bringForwardInsteadOf(const QObject *receiver);

    std::vector<TForm *> m_forms;
    std::unique_ptr<HintTracker> m_hints;
    bool m_terminated = false;
};

extern TApplication *Application;
