// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QPushButton>

// A push button whose click can be triggered from code: triggerClick() runs OnClick at
// once, also while the button or its window is hidden or disabled, and lets the
// handler's exceptions reach the caller. A user's click goes through the
// application's error box instead. Return or Enter presses the button while
// it has the focus, as the space bar does.
class TButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
public:
    explicit TButton(QWidget *parent = nullptr);

    TNotifyEvent OnClick;
    void triggerClick();

    // Escape clicks the form's cancel button while it is visible and enabled.
    bool Cancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_cancel = false;
};
