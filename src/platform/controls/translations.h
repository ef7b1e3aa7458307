// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts Qt's own texts (an edit field's context menu, standard buttons) into
// German, whatever the user's locale: the program speaks German throughout.
// Without Qt's German translation installed they stay in English, which is no
// reason to stop the game (the package depends on the translation).
void loadQtGermanTranslation();
