// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random.h"

#include <QTest>

#include <array>
#include <type_traits>

class TestRandom : public QObject {
    Q_OBJECT
private slots:
    void matchesReferenceOutput()
    {
        Pcg32 generator(42, 54);
        const std::array<quint32, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                              0x83d2f293, 0xbfa4784b, 0xcbed606e};
        for (const quint32 value : expected)
            QCOMPARE(generator.next(), value);

        generator.seed(42, 54);
        QCOMPARE(generator.next(), expected[0]);
    }

    void belowIsUniform()
    {
        constexpr quint32 bound = 49;
        constexpr int draws = 98000;
        std::array<int, bound> counts{};
        Pcg32 generator(2026);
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
        Pcg32 generator(7);
        for (int i = 0; i < draws; ++i) {
            const quint32 value = generator.below(bound);
            QVERIFY(value < bound);
            ++residues[value % 3];
        }
        for (const int count : residues)
            QVERIFY2(count > draws * 0.3 && count < draws * 0.37, qPrintable(QString::number(count)));

        Pcg32 other(8);
        for (int i = 0; i < 10000; ++i)
            QVERIFY(other.below(0x80000001) < 0x80000001);
    }

    void extremeBounds()
    {
        Pcg32 generator;
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(generator.below(1), 0u);
            QCOMPARE(generator.below(0), 0u);
        }
    }

    void scriptPlaysBackThenFallsBack()
    {
        RandomGenerator random;
        random.setScriptForTesting({3, 1, 4});
        random.Randomize();
        QVERIFY(random.isScripted());
        QCOMPARE(random.Random(49), 3u);
        QCOMPARE(random.Random(49), 1u);
        QCOMPARE(random.Random(49), 4u);
        QVERIFY(!random.isScripted());

        random.setScriptForTesting({9});
        random.setScriptForTesting({5, 6});
        QCOMPARE(random.Random(49), 5u);
        QCOMPARE(random.Random(49), 6u);
        QVERIFY(!random.isScripted());
    }

    // The script takes no values from the generator, so the fallback continues its sequence.
    void fallbackIsTheWrappedGenerator()
    {
        RandomGenerator random;
        Pcg32 reference;
        random.setScriptForTesting({0, 0});
        random.Random(49);
        random.Random(49);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(random.Random(1000), reference.below(1000));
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
        QCOMPARE(values[2], Pcg32().below(49));
        QVERIFY(!random.isScripted());
        QVERIFY(!random.withGenerator(drawThree).first);
    }

    void randomizeReseeds()
    {
        RandomGenerator first;
        RandomGenerator second;
        first.Randomize();
        second.Randomize();
        Pcg32 unseeded;
        bool differsFromDefault = false;
        bool differsFromEachOther = false;
        for (int i = 0; i < 4; ++i) {
            const quint32 value = first.Random(0xFFFFFFFF);
            differsFromDefault |= value != unseeded.below(0xFFFFFFFF);
            differsFromEachOther |= value != second.Random(0xFFFFFFFF);
        }
        QVERIFY(differsFromDefault);
        QVERIFY(differsFromEachOther);
        QCOMPARE(&Randomizer(), &Randomizer());
    }
};

QTEST_GUILESS_MAIN(TestRandom)
#include "test_random.moc"
