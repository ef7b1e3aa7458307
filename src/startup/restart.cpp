// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "restart.h"

#include <unistd.h>

void startAgain(const std::vector<std::string> &arguments)
{
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (const std::string &argument : arguments)
        pointers.push_back(const_cast<char *>(argument.c_str()));
    pointers.push_back(nullptr);
    // The running image, even where the program was started by a relative path
    // and the working folder has changed since (--datenordner).
    ::execv("/proc/self/exe", pointers.data());
}
