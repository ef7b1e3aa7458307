// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Six times a 64-bit counter needs up to 67 bits. GCC and Clang have the type on every
// 64-bit target; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 UInt128;
