// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An amount of money as every window shows one: the number, a blank and the euro sign.
QString euroText(qint32 amount);

// The amount the overdraft notices name: a tenth of the balance they are given (the
// balance after the interest), rounded as the interest is, not the interest charged.
QString overdraftNoticeAmount(qint32 balance);
