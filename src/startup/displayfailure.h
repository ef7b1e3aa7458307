// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Why no window system could be reached, in German, from what Qt said while
// it tried its platform plugins one after the other ("Could not find the Qt
// platform plugin …", "… even though it was found.") and from the display
// variables: one line per plugin tried, naming the variable that points
// nowhere or the Debian package that brings a missing plugin. Without either
// variable set, the one reason is that. The lines carry no program name.
QStringList displayFailureReasons(const QStringList &qtMessages);
