// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/draw.h"
#include "platform/rtl/random.h"

#include <benchmark/benchmark.h>

namespace {

// Six fields of six numbers each, spread over the grid like real tips.
TipSets fixedTips()
{
    TipSets tips;
    for (int field = 1; field <= FieldCount; ++field)
        for (int k = 0; k < NumbersPerField; ++k)
            tips[field].include(LowestNumber + (field + k * GridSize) % HighestNumber);
    return tips;
}

// The work of one play of a long run without the window: draw, then count every field's hits.
void BM_SingleDrawWithHits(benchmark::State &state)
{
    const TipSets tips = fixedTips();
    WyRand rng(20260101);
    for (auto _ : state) {
        const DrawnNumbers drawn = drawSixNumbers(rng);
        benchmark::DoNotOptimize(drawn);
        for (int field = 1; field <= FieldCount; ++field) {
            int hits = hitCount(drawn.set, tips[field]);
            benchmark::DoNotOptimize(hits);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_SingleDrawWithHits);

BENCHMARK_MAIN();
