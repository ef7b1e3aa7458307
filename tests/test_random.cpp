// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/rtl/random.h"

#include <QTest>

#include <array>
#include <type_traits>

namespace {
// One number below bound from the program's generator, as a single draw takes it.
quint32 drawBelow(RandomGenerator &random, quint32 bound)
{
    return random.withGenerator([bound](auto &generator) { return generator.below(bound); });
}
} // namespace

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    // Values of the published algorithm, computed independently for seed 0 and 42.
    void matchesReferenceOutput()
    {
        WyRand generator(0);
        for (const quint64 value :
             {0x9a45cd888d59f0d6ULL, 0x01445b6a189663f5ULL, 0x1842218b97e7a496ULL, 0x4dda1bc7277a55f9ULL})
            QCOMPARE(generator.next(), value);
        generator.seed(42);
        for (const quint64 value :
             {0xca71d87c76983989ULL, 0x7e5ba61552085fc6ULL, 0xcdf101e3bab88b9fULL, 0x0a3825ad73267808ULL})
            QCOMPARE(generator.next(), value);
    }

    void belowIsUniform()
    {
        constexpr quint32 bound = 49;
        constexpr int draws = 98000;
        std::array<int, bound> counts{};
        WyRand generator(2026);
        for (int i = 0; i < draws; ++i) {
            const quint32 value = generator.below(bound);
            QVERIFY(value < bound);
            ++counts[value];
        }
        const double expected = double(draws) / bound;
        double chiSquare = 0;
        for (const int count : counts) {
            QVERIFY(count > 0);
            chiSquare += (count - expected) * (count - expected) / expected;
        }
        // 48 degrees of freedom: 90 is far out in the tail.
        QVERIFY2(chiSquare < 90, qPrintable(QString::number(chiSquare)));
    }

    // Without the rejection step, x * 0.75 would hit multiples of 3 twice as often.
    void rejectionRemovesBias()
    {
        constexpr quint32 bound = 0xC0000000;
        constexpr int draws = 30000;
        std::array<int, 3> residues{};
        WyRand generator(7);
        for (int i = 0; i < draws; ++i) {
            const quint32 value = generator.below(bound);
            QVERIFY(value < bound);
            ++residues[value % 3];
        }
        for (const int count : residues)
            QVERIFY2(count > draws * 0.3 && count < draws * 0.37, qPrintable(QString::number(count)));

        WyRand other(8);
        for (int i = 0; i < 10000; ++i)
            QVERIFY(other.below(0x80000001) < 0x80000001);
    }

    void extremeBounds()
    {
        WyRand generator;
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(generator.below(1), 0u);
            QCOMPARE(generator.below(0), 0u);
        }
    }

    void scriptPlaysBackThenFallsBack()
    {
        RandomGenerator random;
        random.setScriptForTesting({3, 1, 4});
        random.randomize();
        QVERIFY(random.isScripted());
        QCOMPARE(drawBelow(random, 49), 3u);
        QCOMPARE(drawBelow(random, 49), 1u);
        QCOMPARE(drawBelow(random, 49), 4u);
        QVERIFY(!random.isScripted());

        random.setScriptForTesting({9});
        random.setScriptForTesting({5, 6});
        QCOMPARE(drawBelow(random, 49), 5u);
        QCOMPARE(drawBelow(random, 49), 6u);
        QVERIFY(!random.isScripted());
    }

    // The script takes no values from the generator, so the fallback continues its sequence.
    void fallbackIsTheWrappedGenerator()
    {
        RandomGenerator random;
        WyRand reference;
        random.setScriptForTesting({0, 0});
        drawBelow(random, 49);
        drawBelow(random, 49);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(drawBelow(random, 1000), reference.below(1000));
    }

    // A long-run play takes its six values as one whole draw; below() and next() go on
    // where the groups left off.
    void scriptHandsOutWholeGroups()
    {
        const std::vector<quint32> script{1, 2, 3, 4, 5, 6, 7};
        std::size_t position = 0;
        WyRand fallback;
        ScriptedRandom scripted(script, position, fallback);
        const quint32 *group = scripted.takeScriptedGroup(6);
        QVERIFY(group);
        QCOMPARE(std::vector<quint32>(group, group + 6), std::vector<quint32>(script.begin(), script.begin() + 6));
        QCOMPARE(scripted.below(49), 7u);
        QVERIFY(!scripted.takeScriptedGroup(6));
        QCOMPARE(scripted.next(), WyRand().next());
    }

    void withGeneratorDispatches()
    {
        RandomGenerator random;
        random.setScriptForTesting({48, 0});
        const auto drawThree = [](auto &generator) {
            const bool scripted = std::is_same_v<std::decay_t<decltype(generator)>, ScriptedRandom>;
            std::array<quint32, 3> values{generator.below(49), generator.below(49), generator.below(49)};
            return std::pair(scripted, values);
        };
        const auto [scripted, values] = random.withGenerator(drawThree);
        QVERIFY(scripted);
        QCOMPARE(values[0], 48u);
        QCOMPARE(values[1], 0u);
        QCOMPARE(values[2], WyRand().below(49));
        QVERIFY(!random.isScripted());
        QVERIFY(!random.withGenerator(drawThree).first);
    }

    void randomizeReseeds()
    {
        RandomGenerator first;
        RandomGenerator second;
        first.randomize();
        second.randomize();
        WyRand unseeded;
        bool differsFromDefault = false;
        bool differsFromEachOther = false;
        for (int i = 0; i < 4; ++i) {
            const quint32 value = drawBelow(first, 0xFFFFFFFF);
            differsFromDefault |= value != unseeded.below(0xFFFFFFFF);
            differsFromEachOther |= value != drawBelow(second, 0xFFFFFFFF);
        }
        QVERIFY(differsFromDefault);
        QVERIFY(differsFromEachOther);
        QCOMPARE(&randomizer(), &randomizer());
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "test_random.moc"
