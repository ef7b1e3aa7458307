// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QCheckBox>

// A check box that fires OnClick whenever its state really changes, by the
// user or by code, before the change returns; setting the state it already
// has fires nothing. Tag carries a number of the owner's choosing.
//
// A change from code (setChecked) runs OnClick as a plain call, so an
// exception from the handler reaches the code that set the state, as it does
// for TButton::triggerClick(). A user's click goes through the application's error box.
//
// The box is at least as wide as it needs to show its caption whole at the
// scale it is drawn at: it grows past the width it was given where the
// caption would be cut off.
class TCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
public:
    explicit TCheckBox(QWidget *parent = nullptr);

    TNotifyEvent OnClick;

    bool Checked() const { return isChecked(); }
    void setChecked(bool checked);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The width at which the caption shows whole in the box's font.
    int widthShowingCaption() const;

protected:
    bool event(QEvent *event) override;
    // Inside a group box whose arrow keys follow its grid, they move the focus there.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void growToShowCaption();

    int m_tag = 0;
    bool m_settingFromCode = false;
};
