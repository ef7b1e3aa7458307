// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/player.h"
#include "game/longrun/streams.h"
#include "platform/rtl/random.h"

#include <QtGlobal>

// Up to plays plays of the long run on game, in the window that pump stands for, drawing
// from the program's generator. The run takes one value of it and draws from a generator
// of its own, so the handlers inside its pumps draw as they would without it. Tests draw
// shorter stretches whole (leastWholePlays), so that a model playing every play can keep up.
template<LongRunPump Pump, LongRunPacer Pacer = PumpPacer>
void playLongRun(LongRunGame game, qint64 plays, WyRand &generator, Pump &pump, Pacer pacer = {},
                 qint64 leastWholePlays = WholeStretches::LeastPlays)
{
    OwnStream streams(generator);
    playLongRunStreams(plays, game, streams, pump, pacer, leastWholePlays);
}

// The same with a generator that plays a test's script, which the handlers inside the
// pumps draw from as well: every play from that generator in turn.
template<class Rng, LongRunPump Pump>
void playLongRun(LongRunGame game, qint64 plays, Rng &generator, Pump &pump)
{
    playLongRunLoop(plays, game, generator, pump);
}
