// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit2.h"
#include "game/money.h"
#include "game/moneytext.h"
#include "game/savefile.h"
#include "platform/controls/accessibility.h"
#include "platform/controls/application.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/focusring.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileoperations.h"
#include "platform/rtl/random.h"
#include "windowlook.h"

#include <exception>

TForm1 *Form1 = nullptr;

namespace {

constexpr int WindowFontPixels = 12;
constexpr int SmallFontPixels = 11;

// Game field g sits in one of two rows of three; its 7 × 7 boxes run
// column by column, 35 pixels apart across and 20 down.
constexpr int FieldLeft = 130, FieldColumnStep = 290, FieldsPerRow = 3;
constexpr int UpperFieldTop = 40, LowerFieldTop = 220;
constexpr int FieldWidth = 280, FieldHeight = 170;
constexpr int BoxLeft = 20, BoxColumnStep = 35, BoxRowStep = 20;
constexpr int BoxWidth = 30, BoxHeight = 15;

const QString GameFieldHint = QStringLiteral("Hier können Sie Ihre Zahlen auswählen");
const QString SavedMessage = QStringLiteral("Konto und Statistik erfolgreich gespeichert.");

} // namespace

TForm1::TForm1()
{
    OnCreate = [this](TObject *sender) { FormCreate(sender); };
    OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
}

void TForm1::buildFromDesign()
{
    // The window's font before its controls: each is built and measured in it once.
    WindowLook::apply(this, WindowFontPixels);
    setupUi(this);
    restoreDesignLineBreaks();
    applyLook();
    registerDesignComponents();

    Button1->OnClick = [this](TObject *s) { Button1Click(s); };
    Button2->OnClick = [this](TObject *s) { Button2Click(s); };
    Button3->OnClick = [this](TObject *s) { Button3Click(s); };
    Button4->OnClick = [this](TObject *s) { Button4Click(s); };
    Button5->OnClick = [this](TObject *s) { Button5Click(s); };
    Button6->OnClick = [this](TObject *s) { Button6Click(s); };
    Button7->OnClick = [this](TObject *s) { Button7Click(s); };
    Button8->OnClick = [this](TObject *s) { Button8Click(s); };
    Edit2->OnChange = [this](TObject *s) { Edit2Change(s); };
    Label1->OnClick = [this](TObject *s) { Label1Click(s); };
}

void TForm1::applyLook()
{
    QPalette red = Label5->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label5->setPalette(red);
    Label5->setFont(WindowLook::font(SmallFontPixels));
    Accessibility::treatAsNotice(Label5);
    // The results of a draw are read out as they come, as a notice is.
    Accessibility::treatAsNotice(Label3);
    Edit3->setFont(WindowLook::font(SmallFontPixels));

    // The bonus field is drawn in the window's colour, text and all, so nobody sees it.
    QPalette hidden = Edit2->palette();
    for (QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::Highlight, QPalette::HighlightedText})
        hidden.setColor(role, WindowLook::Colour);
    Edit2->setPalette(hidden);
    Edit2->setFont(WindowLook::font(SmallFontPixels));
    // Nor must a focus ring or a screen reader give it away.
    FocusRing::markWithoutRing(Edit2);
    Accessibility::hide(Edit2);
}

QString TForm1::gameFieldName(int field)
{
    return QStringLiteral("GroupBox%1").arg(field);
}

QString TForm1::numberBoxName(int field, int column, int row)
{
    return QStringLiteral("C_%1_%2_%3").arg(field).arg(column).arg(row);
}

void TForm1::FormCreate(TObject *)
{
    // A damaged save file must not leave a half-built window: remember the
    // error, finish start-up, then let it reach the error box.
    std::exception_ptr loadError;
    try {
        loadGame();
    } catch (...) {
        loadError = std::current_exception();
    }
    CreditBlocked = false;
    showBalance();
    randomizer().randomize();
    buildGameFields();
    if (loadError)
        std::rethrow_exception(loadError);
}

void TForm1::loadGame()
{
    Balance = StartingBalance;
    Statistics = GameStatistics();
    unreadSaveFileError = nullptr;
    try {
        if (!fileExists(saveFileName()))
            return;
        readSaveFile(SaveFile, Balance, Statistics);
    } catch (const EInOutError &) {
        // A file that could not be read may hold the player's whole game; bad content
        // (a conversion error) was read and may be saved over as before.
        unreadSaveFileError = std::current_exception();
        throw;
    }
}

void TForm1::refuseUnreadSaveFile() const
{
    if (unreadSaveFileError)
        std::rethrow_exception(unreadSaveFileError);
}

void TForm1::buildGameFields()
{
    QWidget *previousInTabOrder = Button8;
    for (int g = 1; g <= FieldCount; ++g) {
        GameBox = new TGroupBox(this);
        GameBox->setObjectName(gameFieldName(g));
        // Alt and the field's digit take the focus into the field.
        GameBox->setTitle(QStringLiteral(" Spiel &%1 ").arg(g));
        GameBox->setStatusTip(GameFieldHint);
        // The caption's blanks only pad the frame; a screen reader needs none.
        GameBox->setAccessibleName(QStringLiteral("Spiel %1").arg(g));
        GameBox->setArrowKeysFollowGrid(true);
        GameBox->setGeometry(FieldLeft + FieldColumnStep * ((g - 1) % FieldsPerRow),
                             g <= FieldsPerRow ? UpperFieldTop : LowerFieldTop, FieldWidth, FieldHeight);
        registerComponent(GameBox);
        for (int c = 1; c <= GridSize; ++c) {
            for (int r = 1; r <= GridSize; ++r) {
                NumberBox = new TCheckBox(GameBox);
                NumberBox->setObjectName(numberBoxName(g, c, r));
                NumberBox->setTag(c + GridSize * (r - 1));
                NumberBox->setText(intToStr(NumberBox->Tag()));
                // Its caption alone does not say which of the six fields it is in.
                NumberBox->setAccessibleName(QStringLiteral("Spiel %1, Zahl %2").arg(g).arg(NumberBox->Tag()));
                NumberBox->setGeometry(BoxLeft + BoxColumnStep * (c - 1), BoxRowStep * r, BoxWidth, BoxHeight);
                NumberBox->OnClick = [this](TObject *s) { NumberBoxClick(s); };
                registerComponent(NumberBox);
                setTabOrder(previousInTabOrder, NumberBox);
                previousInTabOrder = NumberBox;
            }
        }
        GameBox->show();
    }
}

void TForm1::showBalance()
{
    Edit1->setText(euroText(Balance));
}

void TForm1::ShowNotice(const QString &text)
{
    if (CheckBox1->Checked()) {
        showMessageBox(text);
    } else {
        Label5->setCaption(text);
        Accessibility::announce(Label5);
    }
}

void TForm1::Button5Click(TObject *)
{
    refuseUnreadSaveFile();
    writeSaveFile(SaveFile, Balance, Statistics);
    StatusBar1->setSimpleText(SavedMessage);
}

void TForm1::FormClose(TObject *, TCloseAction &)
{
    // No save of this run can go through after a load that could not read the file:
    // the player is told so again, and the game still ends instead of never closing.
    if (unreadSaveFileError)
        Application->guard([this] { Button5->triggerClick(); });
    else
        Button5->triggerClick();
    if (Form2)
        Form2->close();
}

void TForm1::Button4Click(TObject *)
{
    CancelRequested = true;
    close();
}
