// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts that more than one handler of the main window writes.
namespace Texts {
inline const QString DrawnNumbersHeader = QStringLiteral("Gezogene Zahlen:");
inline const QString ResultsHeader = QStringLiteral("Sie haben folgende Ergebnisse erzielt: \r");
inline const QString NotAllTicked = QStringLiteral("Sie haben noch nicht überall 6 Felder markiert.");
inline const QString CreditRefused = QStringLiteral(
    "Sie haben über 10.000 € Schulden. Ihnen wird der Kredit verwährt!");
} // namespace Texts
