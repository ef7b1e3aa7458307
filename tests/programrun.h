// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "platform/controls/application.h"
#include "platform/controls/dialogs.h"

#include <QStringList>
#include <vector>

// One run of the program's two windows in the current working directory, whatever it
// holds, so that a test can prepare the folder first. Every box is recorded, not shown;
// a confirmation is answered with "&Ja".
class ProgramRun {
public:
    ProgramRun()
    {
        TApplication::initialize();
        Application->Title = QStringLiteral("Kugra: 6 aus 49");
        setDialogResponder([this](const DialogRequest &request) {
            dialogs.push_back(request);
            return true;
        });
        Application->createForm(Form1);
        Application->createForm(Form2);
    }
    ~ProgramRun()
    {
        Application->destroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
        setDialogResponder(nullptr);
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The save as the draws and the close trigger it, inside a handler, so that an
    // error ends in the error box. True when it went through.
    bool save() { return Application->dispatch(Form1->Button5->OnClick, Form1->Button5); }
    // The statistics window's reset, confirmed.
    bool reset() { return Application->dispatch(Form2->Button1->OnClick, Form2->Button1); }

    QStringList errors() const
    {
        QStringList texts;
        for (const DialogRequest &request : dialogs) {
            if (request.kind == DialogKind::Error)
                texts << request.text;
        }
        return texts;
    }
    // Forgets the boxes seen so far.
    void clearDialogs() { dialogs.clear(); }

    std::vector<DialogRequest> dialogs;
};
