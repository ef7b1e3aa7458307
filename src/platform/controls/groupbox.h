// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

class QKeyEvent;

// A framed group of controls; disabling it locks every control inside.
//
// With ArrowKeysFollowGrid the arrow keys move the focus among the controls
// inside as they lie in rows and columns, not along the tab order: Left and
// Right to the previous and next control in reading order (across the end of
// a row), Up and Down to the same column one row up or down, Home and End to
// the ends of the row. At the edges of the grid the focus stays.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget *parent = nullptr) : QGroupBox(parent) {}

    bool arrowKeysFollowGrid() const { return m_arrowKeysFollowGrid; }
    void setArrowKeysFollowGrid(bool follow) { m_arrowKeysFollowGrid = follow; }

    // A control inside has this key: moves the focus on and returns true when
    // it is a key of the grid, leaves all else to the control.
    bool moveFocusInGrid(QWidget *from, const QKeyEvent *event);

private:
    bool m_arrowKeysFollowGrid = false;
};
