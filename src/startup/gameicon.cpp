// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameicon.h"

#include <QGuiApplication>
#include <QIcon>

void showGameIcon()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(KUGRA_APP_ID));
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" KUGRA_APP_ID ".png").arg(size));
    QGuiApplication::setWindowIcon(icon);
}
