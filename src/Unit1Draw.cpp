// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit1Texts.h"
#include "game/draw.h"
#include "game/money.h"
#include "game/moneytext.h"
#include "game/settlement.h"
#include "platform/controls/accessibility.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/random.h"

namespace {
const QString InterestNotice = QStringLiteral("Sie benutzen Ihren Dispositionskredit. Zinskosten: ");
} // namespace

void TForm1::resetResultDisplay()
{
    Label2->setCaption(Texts::DrawnNumbersHeader);
    Label3->setCaption(Texts::ResultsHeader);
    Label5->setCaption(QString());
}

void TForm1::blockCreditBelowLimit()
{
    if (isBelowCreditLimit(Balance)) {
        Label5->setCaption(Texts::CreditRefused);
        CreditBlocked = true;
    }
}

void TForm1::Button1Click(TObject *)
{
    resetResultDisplay();
    blockCreditBelowLimit();
    if (Tips.tickedCount() != RequiredTicks)
        ShowNotice(Texts::NotAllTicked);
    else if (!CreditBlocked)
        playSingleDraw();
    Button5->triggerClick();
}

void TForm1::playSingleDraw()
{
    // The numbers do not depend on the balance, and nothing else runs until the draw is
    // shown, so drawing them before the interest and the fee changes nothing.
    const DrawnNumbers drawn = randomizer().withGenerator([](auto &generator) { return drawSixNumbers(generator); });
    const SingleDrawSettlement settlement = settleSingleDraw(Balance, Statistics, Tips, drawn.set);
    Balance = settlement.balance;
    Statistics = settlement.statistics;
    if (settlement.interestCharged)
        Label5->setCaption(InterestNotice + overdraftNoticeAmount(settlement.balanceAfterInterest));

    QString drawnList = Label2->Caption();
    for (const int number : drawn.inOrder)
        drawnList += QStringLiteral("\r  ") + intToStr(number);
    Label2->setCaption(drawnList);

    for (int g = 1; g <= FieldCount; ++g) {
        GameBox = findComponentAs<TGroupBox>(gameFieldName(g));
        GameBox->setEnabled(false);
    }

    QString results = Label3->Caption();
    for (int g = 1; g <= FieldCount; ++g)
        results += QStringLiteral("    Spiel %1: %2 richtige(r)\r").arg(g).arg(settlement.hits(g));
    Label3->setCaption(results);

    // A screen reader hears the results once: in the box, with the drawn
    // numbers that stand beside it on the window, or else from the label.
    if (CheckBox1->Checked())
        showMessageBox(Label3->Caption(),
                       Accessibility::spokenText(Label2) + QLatin1Char(' ') + Accessibility::spokenText(Label3));
    else
        Accessibility::announce(Label3);
    showBalance();
}
