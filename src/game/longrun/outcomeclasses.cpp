// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/outcomeclasses.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

constexpr int MostInAGroup = HighestNumber;

using BinomialRow = std::array<quint64, NumbersDrawn + 1>;
constexpr std::array<BinomialRow, MostInAGroup + 1> makeBinomials()
{
    std::array<BinomialRow, MostInAGroup + 1> c{};
    for (int n = 0; n <= MostInAGroup; ++n) {
        c[std::size_t(n)][0] = 1;
        for (int k = 1; k <= NumbersDrawn; ++k)
            c[std::size_t(n)][std::size_t(k)] = n == 0
                ? 0
                : c[std::size_t(n - 1)][std::size_t(k - 1)] + c[std::size_t(n - 1)][std::size_t(k)];
    }
    return c;
}
constexpr auto Binomials = makeBinomials();
static_assert(Binomials[HighestNumber][NumbersDrawn] == PossibleDraws);

struct Group {
    quint32 lanes; // one bit in the lane of every field that holds the group's numbers
    int size;
};

// Adds up the weights of the packed counts that the spreads reach. Open addressing over
// a table far larger than the 924 classes keeps the probes short.
class ClassTally {
public:
    void add(quint64 packedCounts, quint64 weight)
    {
        std::size_t slot = std::size_t((packedCounts * 0x9e3779b97f4a7c15ULL) >> (64 - SlotBits));
        while (m_keys[slot] != packedCounts && m_weights[slot] != 0)
            slot = (slot + 1) & (Slots - 1);
        m_keys[slot] = packedCounts;
        m_weights[slot] += weight;
    }

    std::vector<OutcomeClass> classes() const
    {
        std::vector<OutcomeClass> classes;
        for (std::size_t slot = 0; slot < Slots; ++slot) {
            if (m_weights[slot] != 0)
                classes.push_back({m_keys[slot], m_weights[slot], prizesOf(m_keys[slot]) - DrawFee});
        }
        return classes;
    }

private:
    static constexpr int SlotBits = 12;
    static constexpr std::size_t Slots = std::size_t(1) << SlotBits;
    std::array<quint64, Slots> m_keys{};
    std::array<quint64, Slots> m_weights{};
};

class Spreads {
public:
    Spreads(std::span<const Group> groups, int unticked, ClassTally &tally)
        : m_groups(groups), m_unticked(unticked), m_tally(tally)
    {}

    // Spreads the numbers still to draw over the groups from group on; the unticked
    // numbers take whatever the groups leave.
    void spread(std::size_t group, int left, quint32 laneSums, quint64 weight)
    {
        if (group == m_groups.size()) {
            const quint64 rest = Binomials[std::size_t(m_unticked)][std::size_t(left)];
            if (rest != 0) {
                const quint64 packed = OutcomeTable[laneSums & ((1 << LookupBits) - 1)]
                    + OutcomeTable[laneSums >> LookupBits];
                m_tally.add(packed, weight * rest);
            }
            return;
        }
        const Group &g = m_groups[group];
        const int most = std::min(left, g.size);
        for (int k = 0; k <= most; ++k)
            spread(group + 1, left - k, laneSums + quint32(k) * g.lanes,
                   weight * Binomials[std::size_t(g.size)][std::size_t(k)]);
    }

private:
    std::span<const Group> m_groups;
    int m_unticked;
    ClassTally &m_tally;
};

} // namespace

void OutcomeClasses::compute(const PreparedTips &tips)
{
    std::vector<Group> groups;
    int unticked = 0;
    for (int n = LowestNumber; n <= HighestNumber; ++n) {
        const quint32 lanes = tips.lanes(quint64(n));
        if (lanes == 0) {
            ++unticked;
            continue;
        }
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.lanes == lanes; });
        if (same == groups.end())
            groups.push_back({lanes, 1});
        else
            ++same->size;
    }

    auto tally = std::make_unique<ClassTally>();
    Spreads(groups, unticked, *tally).spread(0, NumbersDrawn, 0, 1);
    m_classes = tally->classes();
    std::sort(m_classes.begin(), m_classes.end(), [](const OutcomeClass &a, const OutcomeClass &b) {
        return a.weight != b.weight ? a.weight > b.weight : a.packedCounts < b.packedCounts;
    });
    m_weights.clear();
    for (const OutcomeClass &c : m_classes)
        m_weights.push_back(c.weight);
}
