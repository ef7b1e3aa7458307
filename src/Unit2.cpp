// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include "Unit1.h"
#include "game/money.h"
#include "game/savefile.h"
#include "platform/controls/accessibility.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/fileoperations.h"
#include "windowlook.h"

TForm2 *Form2 = nullptr;

namespace {
constexpr int WindowFontPixels = 11;
constexpr int ClientWidth = 237, ClientHeight = 309;
// Right of the values when they widen the window: as much as the captions have on their left.
constexpr int ValuesRightMargin = 16;

const QString ResetQuestion = QStringLiteral(
    "Wollen Sie wirklich die gesamte Spielstatistik inklusive Ihrem Konto zurücksetzen?");
const QString ResetCaption = QStringLiteral("Bestätigung");
} // namespace

TForm2::TForm2()
{
    OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
}

void TForm2::buildFromDesign()
{
    // The window's font before its controls: each is built and measured in it once.
    WindowLook::apply(this, WindowFontPixels);
    setupUi(this);
    restoreDesignLineBreaks();
    registerDesignComponents();

    // A single border: the window cannot be resized.
    setFixedSize(ClientWidth, ClientHeight);

    // A screen reader pairs each caption with its value. The rows take the
    // focus too, Tab going to and fro between them and the button, which has
    // the first focus.
    Accessibility::readAsRows(Label1, Label2);
    Button1->setFocus();

    Button1->OnClick = [this](TObject *s) { Button1Click(s); };
}

// The design's width holds every value of 32-bit counters with its share. 64-bit ones run
// to twenty digits, a count of 10^12 plays with its share already to 117 pixels.
void TForm2::fitWidthToValues()
{
    const int valuesRight = Label2->x() + Label2->width();
    setFixedSize(valuesRight <= ClientWidth ? ClientWidth : valuesRight + ValuesRightMargin, ClientHeight);
}

void TForm2::FormClose(TObject *, TCloseAction &)
{
    Form1->setEnabled(true);
}

void TForm2::Button1Click(TObject *)
{
    if (!confirmYesNo(ResetCaption, ResetQuestion))
        return;
    Form1->refuseUnreadSaveFile();
    eraseFile(saveFileName());
    Form1->Balance = StartingBalance;
    Form1->Statistics = GameStatistics();
    Form1->showBalance();
    Form1->Button3->triggerClick();
}
