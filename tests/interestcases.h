// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A draw on a given balance: interest first, then the notice shows a tenth of the
// balance after the interest (not the interest), then the fee. One table for the
// money rules and for the draw through the main window, so a new case is written once.

#include <QTest>

namespace InterestCases {

// balance: before the draw; interest: charged on it; noticeShown: whether the
// interest notice appears at all (only on a negative balance); noticeAmount: the
// amount that notice names; afterFee: the balance after interest and fee.
inline void addRows()
{
    QTest::addColumn<qint32>("balance");
    QTest::addColumn<qint32>("interest");
    QTest::addColumn<bool>("noticeShown");
    QTest::addColumn<qint32>("noticeAmount");
    QTest::addColumn<qint32>("afterFee");
    QTest::newRow("-4 rounds to 0") << -4 << 0 << true << 0 << -14;
    QTest::newRow("-5 half to even 0") << -5 << 0 << true << 0 << -15;
    QTest::newRow("-15 half to even -2") << -15 << -2 << true << -2 << -27;
    QTest::newRow("-25 half to even -2") << -25 << -2 << true << -3 << -37;
    QTest::newRow("-35 half to even -4") << -35 << -4 << true << -4 << -49;
    QTest::newRow("-1000") << -1000 << -100 << true << -110 << -1110;
    QTest::newRow("at the credit limit") << -10000 << -1000 << true << -1100 << -11010;
    QTest::newRow("zero pays none") << 0 << 0 << false << 0 << -10;
    QTest::newRow("one pays none") << 1 << 0 << false << 0 << -9;
    QTest::newRow("positive pays none") << 500 << 0 << false << 50 << 490;
}

} // namespace InterestCases
