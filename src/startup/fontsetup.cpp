// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/fontsetup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontSetupInBackground::FontSetupInBackground()
{
    try {
        // Whatever it finds, Qt asks again and reports any trouble itself.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration when it needs it, as always.
    }
}

FontSetupInBackground::~FontSetupInBackground()
{
    wait();
}

void FontSetupInBackground::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
