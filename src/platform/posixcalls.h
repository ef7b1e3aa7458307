// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filecalls.h"

#include <QByteArray>

#include <cerrno>

// The system calls as the text files make them: through the table a test may swap,
// repeated when a signal interrupts them, and failing with EInOutError.

inline FileCalls &sys()
{
    return fileCalls();
}

// Repeats a call that a signal interrupted; every call made through here can be repeated safely.
template<class Call>
auto retrying(Call &&call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

[[noreturn]] void throwErrno(int errnoValue);

// Writes all of data, however short the single writes come out. Returns 0 or the errno
// of the failed write.
int writeAll(int fd, const char *data, qsizetype size);
// Returns 0 or the errno of the failed close.
int closeDescriptor(int fd);
// Makes a rename in the directory durable.
void syncDirectory(const QByteArray &directory);
