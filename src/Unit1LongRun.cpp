// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Unit1Texts.h"
#include "game/gauge.h"
#include "game/longrun.h"
#include "game/money.h"
#include "platform/application.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/random.h"

#include <chrono>

namespace {

const QString PastInterestNotice = QStringLiteral("Sie benutzten Ihren Dispositionskredit. Zinskosten: ");

// Pumping the message queue costs as much as dozens of plays, so a run pumps
// in its first play and then whenever a millisecond has passed, which keeps
// the window as responsive as a pump per play. The clock is read only every
// so many plays.
class PumpPacer {
public:
    bool due(qint64 play)
    {
        if (play == 1)
            return restart();
        if ((play & (PlaysPerClockRead - 1)) != 0)
            return false;
        return Clock::now() - m_lastPump >= Interval && restart();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr qint64 PlaysPerClockRead = 64;
    static constexpr auto Interval = std::chrono::milliseconds(1);

    bool restart()
    {
        m_lastPump = Clock::now();
        return true;
    }

    Clock::time_point m_lastPump;
};

// The count of plays scales the progress bar. Only a pump can change its
// text, so it is converted again in the first play after each pump.
qint32 progressScale(const QString &countText)
{
    const qint32 scale = StrToInt(countText);
    if (scale == 0)
        throw EZeroDivide();
    return scale;
}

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
    ResetResultDisplay();
    Gauge1->setProgress(0);
    CancelRequested = false;
    if (Tips.tickedCount() != RequiredTicks) {
        ShowNotice(Texts::NotAllTicked);
    } else if (!CreditBlocked) {
        const qint32 plays = StrToInt(Edit3->Text());
        if (plays > 0)
            RunLongPlay(plays);
    }

    ShowBalance();
    if (Balance < 0)
        Label5->setCaption(PastInterestNotice + IntToStr(tenthRoundedHalfEven(Balance)) + Texts::Euro);
    if (isBelowCreditLimit(Balance)) {
        Label5->setCaption(Texts::CreditRefused);
        CreditBlocked = true;
    }
    Button6->setEnabled(true);
    Button5->Click();
}

// The plays of a run. Between two pumps nothing outside this loop can see or
// change the game state or the generator, so the loop works on local copies,
// which stay in registers, and hands them back before every pump and before
// anything that may throw.
void TForm1::RunLongPlay(qint32 plays)
{
    Randomizer().withGenerator([this, plays](auto &generator) { PlayLongRun(plays, generator); });
}

template<class Rng>
void TForm1::PlayLongRun(const qint64 plays, Rng &sharedGenerator)
{
    Rng generator = sharedGenerator;
    qint32 balance = Balance;
    PlayTally tally;
    PreparedTips tips;
    PumpPacer pacer;
    qint32 scale = 0;
    bool scaleStale = true;
    qint64 lastScaledPlay = 0;   // the last play whose progress was worked out

    const auto handBack = [&] {
        sharedGenerator = generator;
        Balance = balance;
        tally.addTo(Statistics);
        tally = PlayTally();
    };
    const auto showProgressOf = [&](qint64 play) {
        if (play > 0)
            Gauge1->setProgress(gaugeProgress(play, scale));
    };

    try {
        for (qint64 i = 1;; ++i) {
            if (isBelowCreditLimit(balance)) {
                lastScaledPlay = i - 1;
                break;
            }
            balance = saturatingAdd(balance, overdraftInterest(balance));
            if (scaleStale) {
                handBack();
                lastScaledPlay = i - 1;
                scale = progressScale(Edit3->Text());
                scaleStale = false;
            }
            if (pacer.due(i)) {
                lastScaledPlay = i;
                showProgressOf(i);
                handBack();
                Application->ProcessMessages();
                balance = Balance;
                generator = sharedGenerator;
                tips.prepare(Tips);
                scaleStale = true;
                if (CancelRequested)
                    break;
            }
            balance = playLongRunDraw(balance, tips, tally, generator);
            if (i == plays) {
                lastScaledPlay = i;
                break;
            }
        }
    } catch (...) {
        handBack();
        showProgressOf(lastScaledPlay);
        throw;
    }
    handBack();
    showProgressOf(lastScaledPlay);
}
