// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "missingdisplay.h"

#include "desktopnotice.h"
#include "displayfailure.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void passOn(const HeldMessage &message)
{
    const QMessageLogContext context(message.file.empty() ? nullptr : message.file.c_str(), message.line,
                                     message.function.empty() ? nullptr : message.function.c_str(),
                                     message.category.empty() ? nullptr : message.category.c_str());
    if (previousHandler)
        previousHandler(message.type, context, message.text);
}

void passOnHeldMessages()
{
    for (const HeldMessage &message : heldMessages)
        passOn(message);
    heldMessages.clear();
}

void holdOrTranslate(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt's wording for every way of not reaching a window system: no DISPLAY,
    // a DISPLAY that points to nothing, a missing or broken platform plugin.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        QStringList qtMessages;
        for (const HeldMessage &held : heldMessages)
            qtMessages.append(held.text);
        reportNoDisplay(displayFailureReasons(qtMessages));
    }
    HeldMessage message{type,
                        context.file ? context.file : "",
                        context.line,
                        context.function ? context.function : "",
                        context.category ? context.category : "",
                        text};
    if (type == QtFatalMsg) {
        // Some other fatal error: let Qt report it as always, after what came before it.
        passOnHeldMessages();
        passOn(message);
        return;
    }
    heldMessages.push_back(std::move(message));
}

} // namespace

void reportNoDisplay(const QStringList &reasons)
{
    const QString heading = QStringLiteral("Keine grafische Oberfl\u00E4che erreichbar.");
    QString console = QStringLiteral("kugra: ") + heading + QLatin1Char('\n');
    for (const QString &reason : reasons)
        console += QStringLiteral("  ") + reason + QLatin1Char('\n');
    std::fputs(console.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    showDesktopNotice(QStringLiteral("Kugra: 6 aus 49 startet nicht").toStdString(),
                      (heading + QLatin1Char('\n') + reasons.join(QLatin1Char('\n'))).toStdString());
    // Qt is half initialised here, or still inside its constructor on the main
    // thread; nothing that runs at a normal exit is safe.
    ::_exit(1);
}

MissingDisplayMessage::MissingDisplayMessage()
{
    previousHandler = qInstallMessageHandler(holdOrTranslate);
    m_silentDisplay = std::make_unique<SilentDisplayWatch>(reportNoDisplay);
}

void MissingDisplayMessage::release()
{
    if (!m_armed)
        return;
    m_armed = false;
    m_silentDisplay.reset();
    qInstallMessageHandler(previousHandler);
    passOnHeldMessages();
}
