// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr char FittedMarker[] = "KUGRA_SCALE_FITTED";
// Below this a factor counts as the same: Qt stores factors as doubles.
constexpr double SameFactor = 1e-6;

double positiveNumber(const QString &text, double otherwise)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value > 0 ? value : otherwise;
}

bool namesAreUsable(const QList<QScreen *> &screens)
{
    QSet<QString> names;
    for (const QScreen *screen : screens) {
        if (screen->name().isEmpty() || screen->name().contains(QLatin1Char('=')) || names.contains(screen->name()))
            return false;
        names.insert(screen->name());
    }
    return true;
}

} // namespace

double fittingScale(QSize client, QSize availableDevicePixels, double requested)
{
    const QSize framed = client + FrameAllowance;
    const double widest = double(availableDevicePixels.width()) / double(framed.width());
    const double highest = double(availableDevicePixels.height()) / double(framed.height());
    const double fits = std::min(widest, highest);
    if (requested <= fits)
        return requested;
    return std::max(std::floor(fits * 100) / 100, 0.01);
}

QString withScreenFactor(const QString &factors, const QString &screenName, double factor)
{
    QStringList entries;
    const QString prefix = screenName + QLatin1Char('=');
    for (const QString &entry : factors.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!entry.startsWith(prefix))
            entries.append(entry);
    entries.append(prefix + QString::number(factor, 'g', 12));
    return entries.join(QLatin1Char(';'));
}

double screenFactorIn(const QString &factors, const QString &screenName)
{
    const QString prefix = screenName + QLatin1Char('=');
    for (const QString &entry : factors.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (entry.startsWith(prefix))
            return positiveNumber(entry.mid(prefix.size()), 0);
    return 0;
}

bool lowerScaleToFitScreens(QSize largestClient)
{
    // The marker stops a second round where Qt has not taken the factors as
    // expected; what fits on the restarted program's screens is its own business.
    if (qEnvironmentVariableIsSet(FittedMarker)) {
        qunsetenv(FittedMarker);
        return false;
    }
    const double globalFactor = positiveNumber(qEnvironmentVariable("QT_SCALE_FACTOR"), 1);
    const QString originalFactors = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
    QString factors = originalFactors;
    // Wayland's own output scale comes on top of Qt's factors and is not one of
    // them; Qt's factor for such a screen is 1 unless the environment names one.
    const bool nativeScale = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool byName = namesAreUsable(screens);
    double globalRatio = 1;
    for (const QScreen *screen : screens) {
        const double ratio = screen->devicePixelRatio();
        // Qt rounds the logical size, so its product may overshoot by a pixel.
        const QSizeF logical = screen->availableGeometry().size();
        const QSize available(int(std::floor(logical.width() * ratio)), int(std::floor(logical.height() * ratio)));
        // Never below 1, where the layout's 11- and 12-pixel fonts would shrink
        // past reading: a screen smaller than the layout itself (800 x 600, or
        // the offscreen platform's) keeps the window as it was designed.
        const double target = std::max(fittingScale(largestClient, available, ratio), std::min(ratio, 1.0));
        if (target >= ratio - SameFactor)
            continue;
        if (!byName) {
            globalRatio = std::min(globalRatio, target / ratio);
            continue;
        }
        double own = screenFactorIn(factors, screen->name());
        if (own == 0)
            own = nativeScale ? 1 : ratio / globalFactor;
        factors = withScreenFactor(factors, screen->name(), own * target / ratio);
    }
    if (globalRatio >= 1 - SameFactor && factors == originalFactors)
        return false;
    if (globalRatio < 1 - SameFactor)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(globalFactor * globalRatio, 'g', 12));
    if (factors != originalFactors)
        qputenv("QT_SCREEN_SCALE_FACTORS", factors.toUtf8());
    qputenv(FittedMarker, "1");
    return true;
}
