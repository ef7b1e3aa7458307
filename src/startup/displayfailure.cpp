// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "displayfailure.h"

#include <QtGlobal>

namespace {

const QString NotFound = QStringLiteral("Could not find the Qt platform plugin \"");
const QString NotLoaded = QStringLiteral("Could not load the Qt platform plugin \"");

QString quoted(const QString &text)
{
    return QStringLiteral("\u201E%1\u201C").arg(text);
}

bool isWayland(const QString &plugin)
{
    return plugin == QLatin1String("wayland") || plugin.startsWith(QLatin1String("wayland-"));
}

// The Debian package that brings one of the usual platform plugins.
QString packageOf(const QString &plugin)
{
    for (const char *wayland : {"wayland", "wayland-egl", "wayland-xcomposite-egl", "wayland-xcomposite-glx"})
        if (plugin == QLatin1String(wayland))
            return QStringLiteral("qt6-wayland");
    if (plugin == QLatin1String("xcb"))
        return QStringLiteral("libqt6gui6");
    return {};
}

QString missingPlugin(const QString &plugin)
{
    QString reason = QStringLiteral("das Qt-Plattformmodul %1 fehlt").arg(quoted(plugin));
    if (const QString package = packageOf(plugin); !package.isEmpty())
        reason += QStringLiteral("; es kommt mit dem Paket %1").arg(quoted(package));
    return reason + QLatin1Char('.');
}

QString unreachable(const QString &plugin)
{
    if (plugin == QLatin1String("xcb")) {
        const QString display = qEnvironmentVariable("DISPLAY");
        return display.isEmpty()
            ? QStringLiteral("DISPLAY ist nicht gesetzt.")
            : QStringLiteral("die Anzeige %1 (DISPLAY) ist nicht erreichbar.").arg(quoted(display));
    }
    if (isWayland(plugin)) {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        return display.isEmpty()
            ? QStringLiteral("WAYLAND_DISPLAY ist nicht gesetzt.")
            : QStringLiteral("kein Wayland-Compositor unter %1 (WAYLAND_DISPLAY) erreichbar.").arg(quoted(display));
    }
    return QStringLiteral("das Qt-Plattformmodul %1 l\u00E4sst sich nicht starten.").arg(quoted(plugin));
}

QString sessionOf(const QString &plugin)
{
    if (plugin == QLatin1String("xcb"))
        return QStringLiteral("X11: ");
    if (isWayland(plugin))
        return QStringLiteral("Wayland: ");
    return {};
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QStringList displayFailureReasons(const QStringList &qtMessages)
{
    const bool chosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!chosen && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {QStringLiteral("Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt; das Spiel braucht eine laufende "
                               "X11- oder Wayland-Sitzung.")};
    QStringList reasons;
    for (const QString &message : qtMessages) {
        const bool found = message.startsWith(NotLoaded);
        if (!found && !message.startsWith(NotFound))
            continue;
        const qsizetype start = (found ? NotLoaded : NotFound).size();
        const QString plugin = message.mid(start, message.indexOf(QLatin1Char('"'), start) - start);
        const QString session = sessionOf(plugin);
        const QString reason = found ? unreachable(plugin) : missingPlugin(plugin);
        reasons.append(session.isEmpty() ? capitalised(reason) : session + reason);
    }
    if (reasons.isEmpty())
        reasons.append(QStringLiteral("Das Spiel braucht eine laufende X11- oder Wayland-Sitzung (DISPLAY oder "
                                      "WAYLAND_DISPLAY)."));
    return reasons;
}
