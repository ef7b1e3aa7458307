// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/notifyevent.h"

#include <QLabel>

// A label whose caption is kept exactly as set, line breaks given as CR or
// CR LF; it shows each such break as a new line.
//
// OnClick fires when the left button is pressed on the label and released
// over it. A double click fires it once: its second press counts as the
// double click, not as a new click.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // An auto-sized label grows and shrinks with its caption and its font.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    TNotifyEvent OnClick;

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    bool m_autoSize = false;
    bool m_pressed = false;
};
