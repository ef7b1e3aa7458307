// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/numberset.h"
#include "game/statistics.h"
#include "platform/controls/button.h"
#include "platform/controls/checkbox.h"
#include "platform/controls/edit.h"
#include "platform/controls/form.h"
#include "platform/controls/gauge.h"
#include "platform/controls/groupbox.h"
#include "platform/controls/label.h"
#include "platform/controls/panel.h"
#include "platform/controls/statusbar.h"
#include "platform/rtl/textfile.h"
#include "ui_Unit1.h"

#include <exception>

// The main window. It holds the whole game state and every handler that
// plays the game; the statistics window reaches it through Form1.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();

    void buildFromDesign() override;

    // Controls of the design, under their designer names.
    using Ui::TForm1::Label1;
    using Ui::TForm1::Label2;
    using Ui::TForm1::Label3;
    using Ui::TForm1::Label4;
    using Ui::TForm1::Label5;
    using Ui::TForm1::Edit1;
    using Ui::TForm1::Edit2;
    using Ui::TForm1::Edit3;
    using Ui::TForm1::Button1;
    using Ui::TForm1::Button2;
    using Ui::TForm1::Button3;
    using Ui::TForm1::Button4;
    using Ui::TForm1::Button5;
    using Ui::TForm1::Button6;
    using Ui::TForm1::Button7;
    using Ui::TForm1::Button8;
    using Ui::TForm1::Panel1;
    using Ui::TForm1::Gauge1;
    using Ui::TForm1::CheckBox1;
    using Ui::TForm1::StatusBar1;

    // Start-up and end
    void FormCreate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void Button4Click(TObject *Sender); // "Beenden"
    void Button5Click(TObject *Sender); // the save, triggered from code

    // Number selection
    void NumberBoxClick(TObject *Sender);
    void Button2Click(TObject *Sender); // "Neustart"

    // Draws
    void Button1Click(TObject *Sender); // "Auslosung starten"
    void Button8Click(TObject *Sender); // shows or hides the long-run panel
    void Button7Click(TObject *Sender); // "Abbrechen"
    void Button6Click(TObject *Sender); // "mal starten"

    // Statistics window
    void Button3Click(TObject *Sender);

    // Hidden extras
    void Edit2Change(TObject *Sender);
    void Label1Click(TObject *Sender);

    // The names the game fields and number boxes are built and found under.
    static QString gameFieldName(int field);
    static QString numberBoxName(int field, int column, int row);

    // Writes Balance into the balance display.
    void showBalance();
    // Raises the load's error again when the load could not read "Save.dat": until a
    // later load succeeds, no save and no reset may replace or erase what is there.
    void refuseUnreadSaveFile() const;

    // Game state. Public because the statistics window works on it directly.
    TipSets Tips;
    TCheckBox *NumberBox = nullptr; // scratch: the box last created or looked up
    TGroupBox *GameBox = nullptr;   // scratch: the field last created or looked up
    bool CancelRequested = false;
    bool CreditBlocked = false;
    TextFile SaveFile;
    GameStatistics Statistics;
    qint32 Balance = 0;

private:
    std::exception_ptr unreadSaveFileError;
    void loadGame();
    void buildGameFields();
    void ShowNotice(const QString &text);
    void resetResultDisplay();
    // Below the credit limit: the refusal in Label5 and no more play until the next start.
    void blockCreditBelowLimit();
    void playSingleDraw();
    // A long run of up to plays plays in this window: the loop of the game, with the
    // count text scaling the bar and the message pump in the first play and then once a
    // millisecond, after that play's interest and before its fee.
    void playLongRunInWindow(qint32 plays);
    void CheckNumberBox(quint8 field, quint8 column, quint8 row);
    void applyLook();
};

extern TForm1 *Form1;
