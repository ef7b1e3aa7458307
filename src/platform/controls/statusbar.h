// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// One text area along the bottom edge of its window, across the whole width.
// With AutoHint it shows the hint of the control under the mouse pointer.
class TStatusBar : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE setAutoHint)
public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString simpleText() const { return text(); }
    void setSimpleText(const QString &text) { setText(text); }

    bool AutoHint() const { return m_autoHint; }
    void setAutoHint(bool autoHint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void alignToBottom();

    bool m_autoHint = false;
};
