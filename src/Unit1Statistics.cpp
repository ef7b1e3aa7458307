// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit2.h"
#include "game/statisticstext.h"
#include "platform/controls/application.h"

void TForm1::Button3Click(TObject *)
{
    if (!Form2)
        Application->createForm(Form2);
    Form2->setVisible(true);
    Form1->setEnabled(false);
    Form2->Label2->setCaption(statisticsText(Balance, Statistics));
    Form2->fitWidthToValues();
}
