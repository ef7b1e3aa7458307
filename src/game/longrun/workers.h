// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun/scoring.h"
#include "game/longrun/streams.h"
#include "game/longrun/summaries.h"

#include <QtGlobal>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

// How a long run shares its work among threads.
struct LongRunThreads {
    int workers = 0;
    // Whether the committing thread plays a chunk itself when no summary is ready for it,
    // rather than waiting however long it takes. Tests switch it off to see summaries used.
    bool commitThreadPlaysToo = true;
};

// The cores a long run uses: all this process may use (see usableCores()) unless set
// otherwise (0 means all), as a benchmark does to compare. Read once at the start of a run.
int longRunCores();
void setLongRunCores(int cores);

// Threads that summarise the chunks of a long run ahead of the thread that commits
// them. They see only copies of the tips and the streams, never the game state or any
// window. The committing thread tells them where it is, hands them new tips and picks
// up the summaries, and never waits for them: it shares nothing with them behind a lock,
// takes over a chunk whose worker has stopped getting on, and leaves at the end of the
// run without waiting for them to finish the chunks they are on. A worker that gets no
// time of a core, because other programs keep every core busy, costs the run nothing
// but the chunk it holds. Workers with nothing left to do within reach sleep until the
// committing thread moves on, so that a run held up in a pump costs no core.
class LongRunWorkers {
public:
    LongRunWorkers(qint64 plays, const ChunkStreams &streams, const PreparedTips &tips, LongRunThreads threads);
    // Tells the workers to stop and lets them go; they end at their next look.
    ~LongRunWorkers();
    LongRunWorkers(const LongRunWorkers &) = delete;
    LongRunWorkers &operator=(const LongRunWorkers &) = delete;

    // The committing thread has reached chunk: workers may go up to a window beyond it.
    void reach(qint64 chunk);
    // The tips changed before the plays of chunk that follow its first: everything
    // summarised with the old ones from there on is dropped.
    void retip(const PreparedTips &tips, qint64 chunk);
    using Clock = std::chrono::steady_clock;

    // The summary of chunk's plays after its first, or nothing when the committing
    // thread is to play them itself; then no worker goes on with them. Waits for a worker
    // on it only while that worker gets on, and until waitUntil at the latest, and
    // summarises a later chunk meanwhile.
    std::optional<ChunkSummary> summaryOf(qint64 chunk, Clock::time_point waitUntil);
    // The committing thread plays chunk itself whatever the workers have of it.
    void playHere(qint64 chunk);

    int workerCount() const { return m_workerCount; }

    struct Shared;

private:
    bool canSummariseAhead() const;
    void summariseAheadWhileWaiting();

    std::shared_ptr<Shared> m_shared;
    int m_workerCount = 0;
    bool m_commitThreadPlaysToo;
    int m_generation = 0;
    PreparedTips m_tips;
    // A later chunk that the committing thread summarises while it waits for one, with a
    // summariser kept for all of them, so that none allocates.
    std::optional<qint64> m_ownChunk;
    ChunkSummariser m_ownSummariser;
    std::map<qint64, ChunkSummary> m_ownDone; // by chunk
    // How fast this thread summarises, as measured while it waits; a guess until then.
    double m_playsPerSecond = 1.5e8;
};
