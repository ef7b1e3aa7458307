// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

// The first window with text waits for fontconfig to read its configuration, some sixty
// files, which takes longer than anything else the game does before its window shows.
// Begun on a thread of its own as the program starts, that reading runs while Qt loads
// its display plugin and connects to the display. Fontconfig keeps one configuration for
// the whole process, so Qt then finds it read.
class FontSetupInBackground {
public:
    FontSetupInBackground();
    ~FontSetupInBackground();
    FontSetupInBackground(const FontSetupInBackground &) = delete;
    FontSetupInBackground &operator=(const FontSetupInBackground &) = delete;

    // Before Qt is asked for a font: two readers at once would each read it all.
    void wait();

private:
    std::thread m_thread;
};
