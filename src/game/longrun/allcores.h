// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/player.h"
#include "game/longrun/streams.h"
#include "game/longrun/workers.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <optional>

// How long the committing thread may wait for a worker's summary: never past the time
// its pacer would pump, so that input is answered as without workers.
inline constexpr auto LongestWaitForASummary = std::chrono::milliseconds(1);
template<LongRunPacer Pacer>
LongRunWorkers::Clock::time_point waitDeadline(const Pacer &pacer)
{
    const auto deadline = LongRunWorkers::Clock::now() + LongestWaitForASummary;
    if constexpr (requires { pacer.nextPumpTime(); })
        return std::min(deadline, pacer.nextPumpTime());
    return deadline;
}

// Up to plays plays of the long run on game, with worker threads summarising chunks
// ahead. This thread plays every chunk's first play itself, with its pump, and then
// commits the rest of the chunk by its summary when that is exact (see
// LongRunPlayer::commitStretch()), else plays it one play at a time as the one-thread
// run does. Plays, balance, counters, bar and pumps come out as those of
// playLongRunStreams() on the same streams with the same pacer. Returns how many chunks
// were committed by their summaries.
template<LongRunPump Pump, LongRunPacer Pacer>
qint64 playLongRunParallel(const qint64 plays, LongRunGame game, ChunkStreams &streams, Pump &pump, Pacer &pacer,
                           LongRunThreads threads)
{
    LongRunPlayer<ChunkStreams, Pump, Pacer> player(game, streams, pump, pacer);
    LongRunWorkers workers(plays, streams, player.tips(), threads);
    int tipsGeneration = player.tipsGeneration();
    const qint64 chunkPlays = streams.chunkPlays();
    qint64 committed = 0;
    for (qint64 chunk = 0, first = 1; first <= plays; ++chunk, first += chunkPlays) {
        const qint64 last = std::min(plays, first + (chunkPlays - 1));
        workers.reach(chunk);
        WyRand &generator = streams.forChunk(chunk);
        if (!player.beginPlay(first))
            break;
        if (player.tipsGeneration() != tipsGeneration) {
            tipsGeneration = player.tipsGeneration();
            workers.retip(player.tips(), chunk);
        }
        player.finishPlay(generator);
        if (first == last)
            continue;
        if (player.maySummarise(first + 1, last)) {
            const std::optional<ChunkSummary> summary = workers.summaryOf(chunk, waitDeadline(pacer));
            if (summary && player.commitStretch(first + 1, last, *summary)) {
                ++committed;
                continue;
            }
        } else {
            workers.playHere(chunk);
        }
        if (!player.playStretch(first + 1, last, generator))
            break;
    }
    player.finish();
    return committed;
}
