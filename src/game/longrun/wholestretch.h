// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/highestrunningsum.h"
#include "game/longrun/outcomeclasses.h"
#include "game/longrun/samplers/multinomial.h"
#include "game/longrun/scoring.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

// Stretches of plays drawn whole: how many plays of the stretch fall into each outcome
// class is one multinomial sample, from which the counters follow, and the balance
// after it from the sum of the gains and, where it may meet the top of its range, from
// the highest running sum. Keeps its buffers from stretch to stretch.
class WholeStretches {
public:
    // Below this many plays, playing them one at a time costs less than a sample over
    // hundreds of classes.
    static constexpr qint64 LeastPlays = 8192;

    // The classes of tips; again only when they have changed.
    void prepare(const PreparedTips &tips)
    {
        if (m_prepared && tips == m_tips)
            return;
        m_tips = tips;
        m_prepared = true;
        m_classes.compute(tips);
        groupByGain();
    }

    // plays plays from balance, none of which pays interest or meets the credit limit
    // (paysNoInterest()). Adds them to tally and returns the balance after them.
    template<class Rng>
    qint32 play(qint64 plays, qint32 balance, PlayTally &tally, Rng &rng)
    {
        Q_ASSERT(m_prepared && paysNoInterest(balance, plays - 1));
        const auto classes = m_classes.classes();
        m_classCounts.resize(classes.size());
        sampleMultinomial(rng, plays, m_classes.weights(), std::span<qint64>(m_classCounts));

        std::fill(m_gainCounts.begin(), m_gainCounts.end(), 0);
        tally.plays += quint64(plays);
        for (std::size_t c = 0; c < classes.size(); ++c) {
            const qint64 count = m_classCounts[c];
            if (count == 0)
                continue;
            for (int h = 0; h <= NumbersDrawn; ++h)
                tally.fieldsWithHits[std::size_t(h)] += quint64(count * countOf(classes[c].packedCounts, h));
            m_gainCounts[m_gainKindOfClass[c]] += count;
        }

        qint64 sum = 0;
        qint64 gains = 0;
        for (std::size_t k = 0; k < m_gains.size(); ++k) {
            sum += m_gainCounts[k] * m_gains[k];
            if (m_gains[k] > 0)
                gains += m_gainCounts[k] * m_gains[k];
        }
        // Where not even every gain of the stretch before every fee reaches the top, the
        // top plays no part.
        constexpr qint64 top = std::numeric_limits<qint32>::max();
        const qint64 headroom = top - balance;
        if (gains <= headroom)
            return qint32(balance + sum);
        const qint64 highest = m_highest.find(m_gains, m_gainCounts, headroom, rng);
        return balanceAfterPlaysToTheTop(balance, sum, highest);
    }

private:
    void groupByGain()
    {
        const auto classes = m_classes.classes();
        m_gains.clear();
        m_gainKindOfClass.clear();
        for (const OutcomeClass &c : classes) {
            auto kind = std::find(m_gains.begin(), m_gains.end(), c.gain);
            if (kind == m_gains.end())
                kind = m_gains.insert(m_gains.end(), c.gain);
            m_gainKindOfClass.push_back(std::size_t(kind - m_gains.begin()));
        }
        m_gainCounts.assign(m_gains.size(), 0);
    }

    PreparedTips m_tips;
    bool m_prepared = false;
    OutcomeClasses m_classes;
    std::vector<qint64> m_gains; // the gains that the classes have, once each
    std::vector<std::size_t> m_gainKindOfClass;
    std::vector<qint64> m_classCounts;
    std::vector<qint64> m_gainCounts;
    HighestRunningSum m_highest;
};
