// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit1Texts.h"
#include "game/longrun/playlongrun.h"
#include "game/longrun/progress.h"
#include "game/money.h"
#include "game/moneytext.h"
#include "platform/controls/application.h"
#include "platform/controls/gauge.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/random.h"

namespace {

// The run works out the bar's value in the same range as the bar shows.
static_assert(ProgressMinimum == TGauge::Minimum && ProgressMaximum == TGauge::Maximum);

const QString PastInterestNotice = QStringLiteral("Sie benutzten Ihren Dispositionskredit. Zinskosten: ");

// The main window's part in a long run: its count text scales the progress bar,
// its pump lets every other handler run, and "Abbrechen" or "Beenden" stop it.
class MainWindowPump {
public:
    explicit MainWindowPump(TForm1 &form) : m_form(form) {}

    qint32 progressScale() const { return strToInt(m_form.Edit3->Text()); }

    bool pump(int progress)
    {
        showProgress(progress);
        Application->processMessages();
        return m_form.CancelRequested;
    }

    void showProgress(int progress) { m_form.Gauge1->setProgress(progress); }

private:
    TForm1 &m_form;
};

} // namespace

void TForm1::Button8Click(TObject *)
{
    Panel1->setVisible(Panel1->isHidden());
}

void TForm1::Button7Click(TObject *)
{
    CancelRequested = true;
    Button6->setEnabled(true);
}

void TForm1::Button6Click(TObject *)
{
    Button6->setEnabled(false);
    resetResultDisplay();
    Gauge1->setProgress(0);
    CancelRequested = false;
    if (Tips.tickedCount() != RequiredTicks) {
        ShowNotice(Texts::NotAllTicked);
    } else if (!CreditBlocked) {
        const qint32 plays = strToInt(Edit3->Text());
        if (plays > 0)
            playLongRunInWindow(plays);
    }

    showBalance();
    if (Balance < 0)
        Label5->setCaption(PastInterestNotice + overdraftNoticeAmount(Balance));
    blockCreditBelowLimit();
    Button6->setEnabled(true);
    Button5->triggerClick();
}

void TForm1::playLongRunInWindow(qint32 plays)
{
    MainWindowPump pump(*this);
    const LongRunGame game{Balance, Statistics, Tips};
    randomizer().withGenerator([&](auto &generator) { playLongRun(game, plays, generator, pump); });
}
