// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/outcomeclasses.h"
#include "game/longrun/samplers/binomial.h"
#include "game/longrun/samplers/hypergeometric.h"
#include "game/longrun/samplers/multinomial.h"
#include "game/longrun/samplers/multivariatehypergeometric.h"
#include "platform/rtl/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr qint64 Top31 = 2147483647;
constexpr int Kinds = 924; // outcome classes of one play at most
// Weights as skewed as the long run's classes: a few kinds hold most of the draws, the
// others fall off geometrically to single draws; every kind has at least one, and they
// add up to the 13,983,816 draws.
std::vector<quint64> skewedWeights()
{
    std::vector<quint64> weights(Kinds, 1);
    quint64 left = PossibleDraws - Kinds;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        const quint64 share = k + 1 == weights.size() ? left : left / 4;
        weights[k] += share;
        left -= share;
    }
    return weights;
}

void BM_Binomial(benchmark::State &state, qint64 n, double p)
{
    WyRand rng(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleBinomial(rng, n, p));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Binomial, inversion_1000_0_002, qint64(1000), 0.002);
BENCHMARK_CAPTURE(BM_Binomial, btrd_1000_0_3, qint64(1000), 0.3);
BENCHMARK_CAPTURE(BM_Binomial, btrd_2p31_0_3, Top31, 0.3);
BENCHMARK_CAPTURE(BM_Binomial, tiny_p_2p31_1e_12, Top31, 1e-12);

void BM_Hypergeometric(benchmark::State &state, qint64 population, qint64 marked, qint64 draws)
{
    WyRand rng(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampleHypergeometric(rng, population, marked, draws));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_Hypergeometric, sequential_2p31_3_1e9, Top31, qint64(3), qint64(1000000000));
BENCHMARK_CAPTURE(BM_Hypergeometric, sequential_2p31_1e9_14, Top31, qint64(1000000000), qint64(14));
BENCHMARK_CAPTURE(BM_Hypergeometric, hrua_1000_400_300, qint64(1000), qint64(400), qint64(300));
BENCHMARK_CAPTURE(BM_Hypergeometric, hrua_2p31_3e8_4e8, Top31, qint64(300000000), qint64(400000000));
BENCHMARK_CAPTURE(BM_Hypergeometric, hrua_2p31_20_1e9, Top31, qint64(20), qint64(1000000000));

// One run's worth of plays over 924 skewed classes; items are kinds.
void BM_Multinomial924(benchmark::State &state)
{
    const std::vector<quint64> weights = skewedWeights();
    std::vector<qint64> counts(weights.size());
    WyRand rng(3);
    for (auto _ : state) {
        sampleMultinomial(rng, Top31, std::span<const quint64>(weights), std::span<qint64>(counts));
        benchmark::DoNotOptimize(counts.data());
    }
    state.SetItemsProcessed(state.iterations() * Kinds);
}
BENCHMARK(BM_Multinomial924);

// Splitting such a run's class counts in two halves, as a bisection does.
void BM_MultivariateHypergeometric924(benchmark::State &state)
{
    const std::vector<quint64> weights = skewedWeights();
    std::vector<qint64> counts(weights.size());
    WyRand rng(4);
    sampleMultinomial(rng, Top31, std::span<const quint64>(weights), std::span<qint64>(counts));
    std::vector<qint64> half(counts.size());
    for (auto _ : state) {
        sampleMultivariateHypergeometric(rng, std::span<const qint64>(counts), Top31 / 2, std::span<qint64>(half));
        benchmark::DoNotOptimize(half.data());
    }
    state.SetItemsProcessed(state.iterations() * Kinds);
}
BENCHMARK(BM_MultivariateHypergeometric924);
} // namespace

BENCHMARK_MAIN();
