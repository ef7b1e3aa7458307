// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/scoring.h"
#include "game/numberset.h"

#include <QtGlobal>

#include <array>
#include <span>
#include <vector>

// All that one play of fixed tips can do to the balance and the counters depends only on
// how many fields had each number of hits: its outcome class. There are at most
// C(12, 6) = 924 of them, and every play falls into one with the same probability,
// weight / C(49, 6), so a stretch of plays can be drawn as counts over the classes.
struct OutcomeClass {
    quint64 packedCounts = 0; // fields with 0..6 hits, in the lanes of scoring.h
    quint64 weight = 0;       // how many of the C(49, 6) draws give it
    qint64 gain = 0;          // its prizes minus the fee
};

inline constexpr quint64 PossibleDraws = 13983816; // C(49, 6)

class OutcomeClasses {
public:
    // The classes of tips, heaviest first. Numbers are grouped by the fields that hold
    // them; the six drawn numbers are spread over the groups in every possible way, each
    // spread weighted by the product of its binomial coefficients. That visits thousands
    // of spreads where the draws themselves number millions.
    void compute(const PreparedTips &tips);

    std::span<const OutcomeClass> classes() const { return m_classes; }
    std::span<const quint64> weights() const { return m_weights; }

private:
    std::vector<OutcomeClass> m_classes;
    std::vector<quint64> m_weights;
};
