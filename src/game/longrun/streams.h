// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/rtl/random.h"

#include <QtGlobal>

#include <limits>

// Where the plays of a long run draw their numbers from. A run is cut into chunks;
//   forChunk(c)   the generator of chunk c's plays, asked once per chunk, in order
//   handBack()    before anything else may draw: the run's draws so far become visible
//   takeBack()    after others may have drawn: the run goes on from there

// All plays from the generator that the handlers draw from too (a test's script): the
// run works on a copy and hands it back before anything else can draw.
template<class Rng>
class SharedStream {
public:
    explicit SharedStream(Rng &shared) : m_shared(shared), m_local(shared) {}

    static constexpr qint64 chunkPlays() { return std::numeric_limits<qint64>::max() / 2; }
    Rng &forChunk(qint64) { return m_local; }
    void handBack() { m_shared = m_local; }
    void takeBack() { m_local = m_shared; }

private:
    Rng &m_shared;
    Rng m_local;
};

// Chunk c draws from stream c of a base value that the run takes from the shared
// generator at its start, so a play's numbers depend neither on the thread that plays
// it nor on the balance, and a chunk can be played ahead of the plays before it.
class ChunkStreams {
public:
    // Long enough that handing a chunk to another thread costs next to nothing, short
    // enough that a thread plays one in a tenth of a millisecond: the thread that commits
    // them waits no longer for one, and loses no more when it takes one over.
    static constexpr qint64 DefaultChunkPlays = 16384;

    explicit ChunkStreams(quint64 base, qint64 chunkPlays = DefaultChunkPlays) : m_base(base), m_chunkPlays(chunkPlays)
    {}

    qint64 chunkPlays() const { return m_chunkPlays; }
    WyRand streamOf(qint64 chunk) const { return WyRand::stream(m_base, quint64(chunk)); }
    WyRand &forChunk(qint64 chunk)
    {
        m_current = streamOf(chunk);
        return m_current;
    }
    static void handBack() {}
    static void takeBack() {}

private:
    quint64 m_base;
    qint64 m_chunkPlays;
    WyRand m_current;
};
