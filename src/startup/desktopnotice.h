// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A game started from a desktop menu has no terminal: what it writes to
// stderr ends in a log nobody reads. Where stderr is no terminal and a session
// bus is there, this shows the text as a desktop notification too
// (org.freedesktop.Notifications, sent by glib's gdbus tool, so that it works
// while Qt is not usable). Waits at most a few seconds; does nothing where
// that cannot be done.
void showDesktopNotice(const std::string &summary, const std::string &body);
