// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

// What a close does: hide the window (the main window ends the program instead). No
// handler of ours asks for anything else, so no other action exists.
enum TCloseAction { caHide };
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;

// A window. It owns components that can be looked up by name in any letter
// case, runs OnCreate once when built and OnClose whenever it is asked to close,
// is centred on the screen when first shown (kept inside the screen where it
// does not fit), and lets Escape click a visible, enabled cancel button. Every
// form other than the main form is shown as a window of the main form, and
// Escape closes it where no cancel button takes the key. A disabled form
// refuses to close. A form enabled again gives the keyboard focus back to the
// control that had it last, which Qt takes away from a disabled window; a
// control that loses the focus because its parent is disabled hands it on to
// the next control in the tab order.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    // Builds the controls of the window's design, then registers them as owned components.
    virtual void buildFromDesign() = 0;

    // A component this form owns, by name without regard to letter case; nullptr when none.
    QObject *findComponent(const QString &name) const;
    template<class T>
    T *findComponentAs(const QString &name) const
    {
        return qobject_cast<T *>(findComponent(name));
    }
    void registerComponent(QObject *component);

protected:
    // Registers every named widget below the form, as the design created them.
    void registerDesignComponents();
    // uic drops carriage returns from designer files, a "&#13;" included, so
    // captions from the design come with LF alone; give them back the CR LF
    // they are meant to have.
    void restoreDesignLineBreaks();

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QString lookupKey(const QString &name) { return name.toCaseFolded(); }
    void focusNextAfterDisabled(QWidget *old);

    QHash<QString, QPointer<QObject>> m_components;
    QPointer<QWidget> m_lastFocus;
    QPointer<QWidget> m_focusToRestore;
    bool m_shownBefore = false;
};
