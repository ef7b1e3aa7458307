// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrunworkers.h"

#include "platform/rtl/threadpriority.h"
#include "platform/rtl/usablecores.h"

#include <algorithm>
#include <system_error>

namespace {

using namespace std::chrono_literals;

constexpr auto PollInterval = 100us;
constexpr auto LongestWait = 1000us;
// Chunks a worker may be ahead of the committing thread, per worker: enough that none
// waits for another, few enough that new tips discard little.
constexpr qint64 WindowPerWorker = 4;

int g_longRunCores = 0;

} // namespace

int longRunCores()
{
    return g_longRunCores > 0 ? g_longRunCores : usableCores();
}

void setLongRunCores(int cores)
{
    g_longRunCores = std::max(0, cores);
}

LongRunWorkers::LongRunWorkers(qint64 plays, const ChunkStreams &streams, const PreparedTips &tips,
                               LongRunThreads threads)
    : m_plays(plays)
    , m_streams(streams)
    , m_chunkCount((plays + streams.chunkPlays() - 1) / streams.chunkPlays())
    , m_commitThreadPlaysToo(threads.commitThreadPlaysToo)
    , m_window(std::max(1, threads.workers) * WindowPerWorker)
    , m_slots(std::make_unique<Slot[]>(std::size_t(m_window)))
    , m_tips(tips)
    , m_waitLimit(LongestWait)
{
    // Room for every thread first: running out of memory once threads run would
    // leave them unjoined, which ends the program.
    m_threads.reserve(std::size_t(std::max(0, threads.workers)));
    for (int w = 0; w < threads.workers; ++w) {
        try {
            m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error &) {
            break;   // fewer workers then
        }
    }
    // Without any worker, waiting for one would never end.
    if (m_threads.empty())
        m_commitThreadPlaysToo = true;
}

LongRunWorkers::~LongRunWorkers()
{
    m_stop.store(true, std::memory_order_relaxed);
    wakeWorkers();
    for (std::thread &thread : m_threads)
        thread.join();
}

qint64 LongRunWorkers::playsOfChunkAfterFirst(qint64 chunk) const
{
    const qint64 first = chunk * m_streams.chunkPlays() + 1;
    return std::min(m_plays, first + m_streams.chunkPlays() - 1) - first;
}

void LongRunWorkers::reach(qint64 chunk)
{
    m_reached.store(chunk, std::memory_order_relaxed);
    qint64 next = m_nextClaim.load(std::memory_order_relaxed);
    while (next < chunk && !m_nextClaim.compare_exchange_weak(next, chunk, std::memory_order_relaxed)) {
    }
    wakeWorkers();
}

void LongRunWorkers::retip(const PreparedTips &tips, qint64 chunk)
{
    const std::lock_guard lock(m_tipsMutex);
    m_tips = tips;
    m_generation.fetch_add(1, std::memory_order_release);
    // Released, so that a worker claiming one of the chunks handed back here also sees
    // the new generation and fetches the new tips rather than summarising with its old ones.
    m_nextClaim.store(chunk, std::memory_order_release);
    wakeWorkers();
}

void LongRunWorkers::wakeWorkers()
{
    m_news.fetch_add(1, std::memory_order_release);
    // Costs a look at a counter while no worker sleeps, so it can follow every chunk.
    m_news.notify_all();
}

bool LongRunWorkers::claim(qint64 chunk)
{
    qint64 expected = chunk;
    return m_nextClaim.compare_exchange_strong(expected, chunk + 1, std::memory_order_relaxed);
}

std::optional<ChunkSummary> LongRunWorkers::summaryOf(qint64 chunk)
{
    Slot &slot = m_slots[std::size_t(chunk % m_window)];
    const int generation = m_generation.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        {
            const std::lock_guard lock(slot.mutex);
            if (slot.chunk == chunk && slot.generation == generation) {
                m_waitLimit = std::min<std::chrono::microseconds>(LongestWait, m_waitLimit * 2 + PollInterval);
                return slot.summary;
            }
        }
        if (m_commitThreadPlaysToo) {
            if (claim(chunk))
                return std::nullopt;
            // While a worker is on this chunk, this thread is one more worker on a later one.
            if (summariseNextChunk(m_committerTips, m_committerTipsGeneration))
                continue;
            if (std::chrono::steady_clock::now() - start >= m_waitLimit) {
                m_waitLimit /= 2;
                return std::nullopt;
            }
        }
        std::this_thread::sleep_for(PollInterval);
    }
}

bool LongRunWorkers::summariseNextChunk(PreparedTips &tips, int &tipsGeneration)
{
    qint64 chunk = m_nextClaim.load(std::memory_order_relaxed);
    do {
        if (chunk >= m_chunkCount || chunk >= m_reached.load(std::memory_order_relaxed) + m_window)
            return false;
    } while (!m_nextClaim.compare_exchange_weak(chunk, chunk + 1, std::memory_order_acquire,
                                                std::memory_order_relaxed));
    if (m_generation.load(std::memory_order_acquire) != tipsGeneration) {
        const std::lock_guard lock(m_tipsMutex);
        tips = m_tips;
        tipsGeneration = m_generation.load(std::memory_order_relaxed);
    }
    ChunkSummary summary;
    const bool done = summariseChunk(m_streams.streamOf(chunk), playsOfChunkAfterFirst(chunk), tips, summary, [&] {
        return m_stop.load(std::memory_order_relaxed) || m_generation.load(std::memory_order_relaxed) != tipsGeneration;
    });
    if (done) {
        Slot &slot = m_slots[std::size_t(chunk % m_window)];
        const std::lock_guard lock(slot.mutex);
        // A slot serves chunks a window apart; an older chunk or older tips never
        // replace what is there.
        if (chunk > slot.chunk || (chunk == slot.chunk && tipsGeneration > slot.generation)) {
            slot.chunk = chunk;
            slot.generation = tipsGeneration;
            slot.summary = summary;
        }
    }
    return true;
}

void LongRunWorkers::work()
{
    runCallingThreadWhenIdle();
    PreparedTips tips;
    int tipsGeneration = -1;
    for (;;) {
        // Read before the stop and the chunks are looked at, so that news arriving after
        // that ends the wait at once.
        const quint32 news = m_news.load(std::memory_order_acquire);
        if (m_stop.load(std::memory_order_relaxed))
            return;
        if (!summariseNextChunk(tips, tipsGeneration))
            m_news.wait(news, std::memory_order_acquire);
    }
}
