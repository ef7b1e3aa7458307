// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/allcores.h"
#include "game/longrun/player.h"
#include "game/longrun/streams.h"
#include "game/longrun/workers.h"
#include "platform/rtl/random.h"

#include <QtGlobal>

// Up to plays plays of the long run on game, in the window that pump stands for, drawing
// from the program's generator. The run takes one value of it and draws from streams of
// its own, so the handlers inside its pumps draw as they would without it, and a chunk of
// plays can be played ahead on another core. It takes every core this process can keep
// busy, counted once at its start, or this thread alone where that is one core or the
// run is a single chunk long (which leaves workers nothing to do ahead).
template<LongRunPump Pump, LongRunPacer Pacer = PumpPacer>
void playLongRun(LongRunGame game, qint64 plays, WyRand &generator, Pump &pump, Pacer pacer = {})
{
    ChunkStreams streams(generator.next());
    const int cores = longRunCores();
    if (cores > 1 && plays > streams.chunkPlays())
        playLongRunParallel(plays, game, streams, pump, pacer, LongRunThreads{cores - 1});
    else
        playLongRunStreams(plays, game, streams, pump, pacer);
}

// The same with a generator that plays a test's script, which the handlers inside the
// pumps draw from as well: one thread, every play from that generator in turn.
template<class Rng, LongRunPump Pump>
void playLongRun(LongRunGame game, qint64 plays, Rng &generator, Pump &pump)
{
    playLongRunLoop(plays, game, generator, pump);
}
