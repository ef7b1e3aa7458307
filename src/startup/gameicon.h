// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives every window the game's icon, also when the game runs from its build
// folder without installed icons, and names the desktop entry so that task
// switchers on Wayland find the installed one. The icon follows as soon as the
// first window has been painted. Needs the QApplication.
void showGameIcon();
