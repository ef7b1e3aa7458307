// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameicon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QTimer>

namespace {

void setGameIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" KUGRA_APP_ID ".png").arg(size));
    QGuiApplication::setWindowIcon(icon);
}

// Decoding the eight pictures and handing them to the X server took longer
// than building the main window's controls, all before the window appeared.
// So the icon waits until the first window has been exposed and painted, and
// comes a moment later, before the event loop turns to anything else.
class IconAfterFirstExposure : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            // The painting belongs to this Expose event; the icon comes after it.
            QTimer::singleShot(0, qApp, setGameIcon);
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void showGameIcon()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(KUGRA_APP_ID));
    qApp->installEventFilter(new IconAfterFirstExposure(qApp));
}
