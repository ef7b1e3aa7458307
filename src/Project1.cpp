// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"
#include "Unit2.h"
#include "game/savefile.h"
#include "platform/controls/application.h"
#include "platform/rtl/filelock.h"
#include "startup/activation.h"
#include "startup/commandline.h"
#include "startup/filesizesignal.h"
#include "startup/fontsetup.h"
#include "startup/gameicon.h"
#include "startup/missingdisplay.h"
#include "startup/restart.h"
#include "startup/screenfit.h"
#include "startup/singlecopy.h"

#include <QApplication>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

// The main window's client area in design pixels, the largest of the windows.
constexpr QSize MainWindowClient(1004, 482);

} // namespace

int main(int argc, char *argv[])
{
    // Before anything writes: Qt's start-up warnings to a redirected stderr could
    // otherwise end the program under a file-size limit.
    ignoreFileSizeSignal();
    // The C library's texts (strerror in the messages before and after Qt is up)
    // in the player's language. Qt sets the same again when it starts.
    std::setlocale(LC_ALL, "");
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv))
        return *exitCode;
    FontSetupInBackground fontSetup;
    // Qt takes its own options out of argv, and the desktop's start tokens out of
    // the environment; a new start needs them all.
    const std::vector<std::string> arguments(argv, argv + argc);
    const StartTokens startTokens = StartTokens::fromEnvironment();
    MissingDisplayMessage missingDisplay;
    auto qtApplication = std::make_unique<QApplication>(argc, argv);
    missingDisplay.release();
    fontSetup.wait();
    const FileLock saveFileLock(saveFileName());
    const QStringList channels = activationChannels(saveFileLock);
    const bool anotherCopyRuns = anotherCopyHoldsTheLock(saveFileLock);
    if (anotherCopyRuns && !channels.isEmpty() && askRunningCopyToComeForward(channels.first(), startTokens))
        return 0;
    // The lock is opened close-on-exec: the new start takes it again.
    if (!anotherCopyRuns && lowerScaleToFitScreens(MainWindowClient)) {
        qtApplication.reset();
        startTokens.restoreEnvironment();
        startAgain(arguments);
        // Could not start again: a new application object in this process takes
        // the lowered factors from the environment just the same.
        qtApplication = std::make_unique<QApplication>(argc, argv);
    }
    showGameIcon();
    TApplication::initialize();
    Application->Title = QStringLiteral("Kugra: 6 aus 49");
    if (!claimSaveFile(saveFileLock))
        return 1;
    Application->createForm(Form1);
    Application->createForm(Form2);
    std::vector<std::unique_ptr<ActivationListener>> activation;
    if (saveFileLock.state() == FileLock::State::Held) {
        for (const QString &channel : channels)
            activation.push_back(std::make_unique<ActivationListener>(channel, Form1));
    }
    Application->run();
    activation.clear();
    Application->destroyForms();
    return 0;
}
