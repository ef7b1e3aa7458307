// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/controls/button.h"
#include "platform/controls/form.h"
#include "platform/controls/label.h"
#include "ui_Unit2.h"

// The statistics window. It keeps no state of its own: it shows and resets
// the balance and counters of the main window.
class TForm2 : public TForm, private Ui::TForm2 {
    Q_OBJECT
public:
    TForm2();

    void buildFromDesign() override;

    using Ui::TForm2::Label1;
    using Ui::TForm2::Label2;
    using Ui::TForm2::Label3;
    using Ui::TForm2::Button1;

    // Widens the window where Label2's values would be cut off at its edge, and gives it
    // back its design width where they fit.
    void fitWidthToValues();

    void FormClose(TObject *Sender, TCloseAction &Action);
    void Button1Click(TObject *Sender); // resets the statistics and the account
};

extern TForm2 *Form2;
