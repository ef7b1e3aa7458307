// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's draw: Floyd's subset steps, the picks taken from one 64-bit value, the
// uniformity over all six-sets, and the hits counted through lanes and lookups.
#include "game/draw.h"
#include "game/longrun/draw.h"
#include "game/longrun/scoring.h"
#include "platform/rtl/random.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace {

std::vector<int> numbersOf(quint64 taken, int highest)
{
    std::vector<int> numbers;
    for (int n = 1; n <= highest; ++n) {
        if ((taken >> n) & 1)
            numbers.push_back(n);
    }
    return numbers;
}

// The picks as the mixed-radix digits of ⌊value · P / 2⁶⁴⌋, worked out by division.
std::array<int, NumbersDrawn> picksByDivision(quint64 value)
{
    quint64 rest = quint64((static_cast<UInt128>(value) * SixOf49::RangeProduct) >> 64);
    std::array<int, NumbersDrawn> picks{};
    for (int step = NumbersDrawn - 1; step >= 0; --step) {
        const quint64 range = quint64(SixOf49::FirstRange) + quint64(step);
        picks[std::size_t(step)] = int(rest % range);
        rest /= range;
    }
    return picks;
}

// Binomial coefficients for the colex rank of a six-set.
struct Binomials {
    std::array<std::array<quint32, NumbersDrawn + 1>, HighestNumber + 1> table{};
    Binomials()
    {
        for (int n = 0; n <= HighestNumber; ++n) {
            table[std::size_t(n)][0] = 1;
            for (int k = 1; k <= NumbersDrawn; ++k)
                table[std::size_t(n)][std::size_t(k)] = n == 0
                    ? 0
                    : table[std::size_t(n - 1)][std::size_t(k - 1)] + table[std::size_t(n - 1)][std::size_t(k)];
        }
    }
    quint32 operator()(int n, int k) const { return table[std::size_t(n)][std::size_t(k)]; }
};

} // namespace

class TestLongRunDraw : public QObject {
    Q_OBJECT
private slots:
    // Every combination of picks for 3 of 7: 5 · 6 · 7 = 210, each of the 35 subsets six times.
    // Lemire's threshold, 2⁶⁴ mod P, worked out here in 128 bits: a value whose x · P ends
    // exactly on it is the first one kept, the one just below it is drawn again. P has the
    // factor 2⁷, so the low halves of x · P are the multiples of 128.
    void rejectionThresholdIsExact()
    {
        using Wide = UInt128;
        const quint64 product = 44ULL * 45 * 46 * 47 * 48 * 49;
        const quint64 threshold = quint64((Wide(1) << 64) % product);
        QCOMPARE(threshold % 128, quint64(0));
        // The inverse of P's odd part modulo 2⁶⁴, by Newton's steps.
        const quint64 odd = product >> 7;
        quint64 inverse = odd;
        for (int step = 0; step < 6; ++step)
            inverse *= 2 - odd * inverse;
        QCOMPARE(odd * inverse, quint64(1));
        auto valueEndingOn = [&](quint64 low) { return (low >> 7) * inverse; };

        const quint64 firstKept = valueEndingOn(threshold);
        QCOMPARE(firstKept * product, threshold);
        QVERIFY(SixOf49::accepts(firstKept));
        const quint64 lastDrawnAgain = valueEndingOn(threshold - 128);
        QCOMPARE(lastDrawnAgain * product, threshold - 128);
        QVERIFY(!SixOf49::accepts(lastDrawnAgain));
        QVERIFY(!SixOf49::accepts(valueEndingOn(0)));
        QVERIFY(SixOf49::accepts(valueEndingOn(threshold + 128)));
    }

    void floydStepsGiveEverySubsetEquallyOften()
    {
        using ThreeOf7 = FloydSubset<7, 3>;
        std::map<quint64, int> subsets;
        for (int first = 0; first < 5; ++first) {
            for (int second = 0; second < 6; ++second) {
                for (int third = 0; third < 7; ++third) {
                    quint64 taken = 0;
                    ThreeOf7::takeStep(first, 5, taken);
                    ThreeOf7::takeStep(second, 6, taken);
                    ThreeOf7::takeStep(third, 7, taken);
                    QCOMPARE(numbersOf(taken, 7).size(), std::size_t(3));
                    QCOMPARE(taken & 1, 0u);
                    ++subsets[taken];
                }
            }
        }
        QCOMPARE(subsets.size(), std::size_t(35));
        for (const auto &[subset, times] : subsets)
            QCOMPARE(times, 6);
    }

    // The chained products give the digits that dividing the Lemire product gives, and
    // the rejection limit is 2⁶⁴ mod P.
    void picksComeFromOneValue()
    {
        const auto wide = static_cast<UInt128>(1) << 64;
        QCOMPARE(SixOf49::RejectedBelow, quint64(wide % SixOf49::RangeProduct));
        QVERIFY(!SixOf49::accepts(0));
        QVERIFY(SixOf49::accepts(~quint64(0)));

        WyRand generator(99);
        for (int i = 0; i < 20000; ++i) {
            const quint64 value = generator.next();
            const std::array<int, NumbersDrawn> picks = picksByDivision(value);
            quint64 expected = 0;
            std::vector<int> expectedOrder;
            expectedOrder.reserve(NumbersDrawn);
            for (int step = 0; step < NumbersDrawn; ++step)
                expectedOrder.push_back(
                    SixOf49::takeStep(picks[std::size_t(step)], SixOf49::FirstRange + step, expected));
            std::vector<int> order;
            SixOf49::take(value, [&](quint64 number) { order.push_back(int(number)); });
            QCOMPARE(order, expectedOrder);
        }
    }

    // One chi-square over all K = 13,983,816 six-sets, with λ = 1 draw per set on average:
    // the statistic has the mean K − 1 and a variance of about K · (2 + 1/λ).
    void drawIsUniformOverAllSixSets()
    {
        const Binomials binomial;
        const quint32 sets = binomial(HighestNumber, NumbersDrawn);
        QCOMPARE(sets, 13983816u);
        const quint64 draws = sets;
        std::vector<quint8> counts(sets);
        WyRand generator(20261224);
        for (quint64 d = 0; d < draws; ++d) {
            quint64 taken = 0;
            drawLongRunNumbers(generator, [&](quint64 number) { taken |= quint64(1) << number; });
            quint32 rank = 0;
            int k = 0;
            for (int n = LowestNumber; n <= HighestNumber; ++n) {
                if ((taken >> n) & 1)
                    rank += binomial(n - 1, ++k);
            }
            QVERIFY(k == NumbersDrawn);
            if (counts[rank] != 255)
                ++counts[rank];
        }
        const double expected = double(draws) / sets;
        double chiSquare = 0;
        for (const quint8 count : counts)
            chiSquare += (count - expected) * (count - expected) / expected;
        const double deviation = std::sqrt(sets * (2 + 1 / expected));
        const double z = (chiSquare - (sets - 1)) / deviation;
        QVERIFY2(std::abs(z) < 5, qPrintable(QStringLiteral("chi-square %1, z %2").arg(chiSquare).arg(z)));
    }

    // Lanes and lookups against the single draw's hitCount, field by field, on random tips
    // of any size, members outside play among them.
    void hitsMatchTheSingleDrawsCount()
    {
        WyRand generator(7);
        for (int trial = 0; trial < 5000; ++trial) {
            TipSets tips;
            for (int g = 1; g <= FieldCount; ++g) {
                const int size = int(generator.below(9));
                for (int k = 0; k < size; ++k)
                    tips[g].include(int(generator.below(trial % 2 ? 256 : 50)));
            }
            PreparedTips prepared;
            prepared.prepare(tips);
            // Every third trial the draw hits field 1 fully, so that high counts occur.
            std::vector<quint32> script;
            if (trial % 3 == 0) {
                for (int n = 1; n <= HighestNumber && script.size() < NumbersDrawn; ++n) {
                    if (tips[1].contains(n))
                        script.push_back(quint32(n - 1));
                }
                for (quint32 n = 48; script.size() < NumbersDrawn; --n) {
                    if (std::find(script.begin(), script.end(), n) == script.end())
                        script.push_back(n);
                }
            }
            std::size_t position = 0;
            ScriptedRandom scripted(script, position, generator);
            NumberSet drawn;
            quint32 laneSums = 0;
            drawLongRunNumbers(scripted, [&](quint64 number) {
                drawn.include(int(number));
                laneSums += prepared.lanes(number);
            });
            QCOMPARE(drawn.countInPlay(), NumbersDrawn);
            const quint64 packed = OutcomeTable[laneSums & 511] + OutcomeTable[laneSums >> 9];

            std::array<qint64, NumbersDrawn + 1> fieldsWithHits{};
            qint64 prizes = 0;
            for (int g = 1; g <= FieldCount; ++g) {
                const int hits = hitCount(drawn, tips[g]);
                ++fieldsWithHits[std::size_t(hits)];
                prizes += longRunPrize(hits);
            }
            for (int h = 0; h <= NumbersDrawn; ++h)
                QCOMPARE(countOf(packed, h), fieldsWithHits[std::size_t(h)]);
            QCOMPARE(prizesOf(packed), prizes);
        }
    }
};

QTEST_GUILESS_MAIN(TestLongRunDraw)
#include "test_longrundraw.moc"
