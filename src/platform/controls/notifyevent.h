// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

// Handlers take the object that fired the event, as the window code expects.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *Sender)>;
