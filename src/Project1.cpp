// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"
#include "Unit2.h"
#include "platform/controls/application.h"
#include "platform/rtl/filelock.h"
#include "startup/commandline.h"
#include "startup/filesizesignal.h"
#include "startup/gameicon.h"
#include "startup/missingdisplay.h"
#include "startup/singlecopy.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything writes: Qt's start-up warnings to a redirected stderr could
    // otherwise end the program under a file-size limit.
    ignoreFileSizeSignal();
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv))
        return *exitCode;
    MissingDisplayMessage missingDisplay;
    QApplication qtApplication(argc, argv);
    missingDisplay.release();
    showGameIcon();
    TApplication::initialize();
    Application->Title = QStringLiteral("Kugra: 6 aus 49");
    const FileLock saveFileLock(lockedSaveFile());
    if (!claimSaveFile(saveFileLock))
        return 1;
    Application->createForm(Form1);
    Application->createForm(Form2);
    Application->run();
    Application->destroyForms();
    return 0;
}
