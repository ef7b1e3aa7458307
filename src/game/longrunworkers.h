// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "game/longrun.h"
#include "game/longrunchunks.h"
#include "game/longrunstreams.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// How a long run shares its work among threads.
struct LongRunThreads {
    int workers = 0;
    // Whether the committing thread plays a chunk itself when no summary is ready for it,
    // rather than waiting however long it takes. Tests switch it off to see summaries used.
    bool commitThreadPlaysToo = true;
};

// The cores a long run uses: all this process may run on unless set otherwise (0 means all),
// as a benchmark does to compare.
int longRunCores();
void setLongRunCores(int cores);

// Threads that summarise the chunks of a long run ahead of the thread that commits
// them. They see only copies of the tips and the streams, never the game state or any
// window. The committing thread tells them where it is, hands them new tips and picks
// up the summaries; it is never woken by them but looks again every 100 µs. Workers
// with nothing left to do within reach sleep until it moves on, so that a run held up
// in a pump costs no core.
class LongRunWorkers {
public:
    LongRunWorkers(qint64 plays, const ChunkStreams &streams, const PreparedTips &tips, LongRunThreads threads);
    // Stops the workers without waiting for the chunks they are on.
    ~LongRunWorkers();
    LongRunWorkers(const LongRunWorkers &) = delete;
    LongRunWorkers &operator=(const LongRunWorkers &) = delete;

    // The committing thread has reached chunk: workers may go up to a window beyond it.
    void reach(qint64 chunk);
    // The tips changed before the plays of chunk that follow its first: everything
    // summarised with the old ones from there on is dropped.
    void retip(const PreparedTips &tips, qint64 chunk);
    // The summary of chunk's plays after its first, or nothing when the committing
    // thread is to play them itself.
    std::optional<ChunkSummary> summaryOf(qint64 chunk);

private:
    struct Slot {
        std::mutex mutex;
        qint64 chunk = -1;
        int generation = -1;
        ChunkSummary summary;
    };

    void work();
    // Claims the next chunk within the window and summarises it; false when there is none.
    bool summariseNextChunk(PreparedTips &tips, int &tipsGeneration);
    qint64 playsOfChunkAfterFirst(qint64 chunk) const;
    bool claim(qint64 chunk);
    // The committing thread moved on, handed back chunks or asks the workers to stop.
    void wakeWorkers();

    const qint64 m_plays;
    const ChunkStreams m_streams;
    const qint64 m_chunkCount;
    bool m_commitThreadPlaysToo;
    const qint64 m_window;
    std::unique_ptr<Slot[]> m_slots;

    std::mutex m_tipsMutex;
    PreparedTips m_tips;              // guarded by m_tipsMutex
    std::atomic<int> m_generation{0};
    std::atomic<qint64> m_nextClaim{0};
    std::atomic<qint64> m_reached{0};
    std::atomic<bool> m_stop{false};
    std::atomic<quint32> m_news{0};   // counts the wakeWorkers() calls

    // How long the committing thread waits for a chunk a worker is on before playing it
    // itself: shorter after a wait in vain, when the workers get no time of a core.
    std::chrono::microseconds m_waitLimit;
    // The committing thread's own copy, for the chunks it summarises while it waits.
    PreparedTips m_committerTips;
    int m_committerTipsGeneration = -1;

    std::vector<std::thread> m_threads;
};
