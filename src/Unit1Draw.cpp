// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit1Texts.h"
#include "game/draw.h"
#include "game/money.h"
#include "game/moneytext.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <array>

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
    if (Balance < 0) {
        Balance = saturatingAdd(Balance, overdraftInterest(Balance));
        Label5->setCaption(InterestNotice + overdraftNoticeAmount(Balance));
    }
    saturatingIncrement(Statistics[GameStatistics::DrawsPlayed]);
    Balance = saturatingAdd(Balance, -DrawFee);

    const DrawnNumbers drawn = randomizer().withGenerator([](auto &generator) { return drawSixNumbers(generator); });
    QString drawnList = Label2->Caption();
    for (const int number : drawn.inOrder)
        drawnList += QStringLiteral("\r  ") + intToStr(number);
    Label2->setCaption(drawnList);

    std::array<int, FieldCount + 1> hits{};
    for (int g = 1; g <= FieldCount; ++g) {
        GameBox = findComponentAs<TGroupBox>(gameFieldName(g));
        GameBox->setEnabled(false);
        hits[static_cast<std::size_t>(g)] = hitCount(drawn.set, Tips[g]);
    }

    QString results = Label3->Caption();
    for (int g = 1; g <= FieldCount; ++g) {
        results += QStringLiteral("    Spiel %1: %2 richtige(r)\r").arg(g).arg(hits[static_cast<std::size_t>(g)]);
        Balance = saturatingAdd(Balance, singleDrawPrize(hits[static_cast<std::size_t>(g)]));
        saturatingIncrement(Statistics[GameStatistics::fieldsWithHits(hits[static_cast<std::size_t>(g)])]);
    }
    Label3->setCaption(results);

    if (CheckBox1->Checked())
        showMessageBox(Label3->Caption());
    showBalance();
}
