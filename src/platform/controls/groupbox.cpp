// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/controls/groupbox.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Row = std::vector<QWidget *>;

// The controls that can take the focus, row by row from the top, each row from the left.
std::vector<Row> gridOf(const QWidget *group)
{
    std::map<int, Row> byTop;
    for (QWidget *control : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(group) && control->isEnabled())
            byTop[control->y()].push_back(control);
    }
    std::vector<Row> rows;
    for (auto &[top, row] : byTop) {
        std::sort(row.begin(), row.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        rows.push_back(std::move(row));
    }
    return rows;
}

// The control of the row nearest to this left edge.
QWidget *nearestInRow(const Row &row, int left)
{
    return *std::min_element(row.begin(), row.end(), [left](const QWidget *a, const QWidget *b) {
        return std::abs(a->x() - left) < std::abs(b->x() - left);
    });
}

} // namespace

bool TGroupBox::moveFocusInGrid(QWidget *from, const QKeyEvent *event)
{
    if (!m_arrowKeysFollowGrid || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Home
        && key != Qt::Key_End)
        return false;

    const std::vector<Row> rows = gridOf(this);
    std::size_t r = 0, c = 0;
    bool found = false;
    for (std::size_t i = 0; i < rows.size() && !found; ++i) {
        for (std::size_t j = 0; j < rows[i].size() && !found; ++j) {
            if (rows[i][j] == from) {
                r = i;
                c = j;
                found = true;
            }
        }
    }
    if (!found)
        return false;

    QWidget *to = from;
    const Row &row = rows[r];
    switch (key) {
    case Qt::Key_Left:
        if (c > 0)
            to = row[c - 1];
        else if (r > 0)
            to = rows[r - 1].back();
        break;
    case Qt::Key_Right:
        if (c + 1 < row.size())
            to = row[c + 1];
        else if (r + 1 < rows.size())
            to = rows[r + 1].front();
        break;
    case Qt::Key_Up:
        if (r > 0)
            to = nearestInRow(rows[r - 1], from->x());
        break;
    case Qt::Key_Down:
        if (r + 1 < rows.size())
            to = nearestInRow(rows[r + 1], from->x());
        break;
    case Qt::Key_Home: to = row.front(); break;
    case Qt::Key_End: to = row.back(); break;
    default: break;
    }
    if (to != from) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        to->setFocus(Qt::TabFocusReason);
    }
    return true;
}
