// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/longrun/workers.h"

#include "platform/rtl/threadpriority.h"
#include "platform/rtl/usablecores.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <system_error>
#include <thread>

#include <time.h>

namespace {

using namespace std::chrono_literals;

constexpr auto PollInterval = 100us;
// A worker that has not reported for this long is not running: its chunk is taken over.
constexpr auto StallLimit = 50us;
// How long the committing thread watches a worker's progress before it judges its speed.
constexpr auto SpeedWatch = 10us;
// While it waits, the committing thread summarises a later chunk itself, this many plays
// (some 10 µs) between two looks at the one it waits for.
constexpr qint64 PlaysPerLook = 2048;
// Chunks a worker may be ahead of the committing thread, per worker: enough that none
// waits for another, few enough that new tips discard little.
constexpr qint64 WindowPerWorker = 8;

int g_longRunCores = 0;

// Only the writer's store may change a value read by another thread, and readers tell a
// torn read by its sequence number, so no thread ever waits for another (a lock held by
// a thread that gets no time of a core would hold up the one that answers the user).
template<class T>
T relaxed(const std::atomic<T> &value)
{
    return value.load(std::memory_order_relaxed);
}

// One summary, readable by the committing thread at any time. Written by one worker at a
// time: a worker that finds another writing waits its turn. The committing thread, which
// must never wait, only reads. The padding is the point: the progress word has a cache line
// of its own.
struct SummarySlot {                  // NOLINT(clang-analyzer-optin.performance.Padding)
    std::atomic<quint64> sequence{0}; // odd while written
    std::atomic<bool> writing{false};
    std::atomic<qint64> chunk{-1};
    std::atomic<int> generation{-1};
    std::array<std::atomic<quint64>, NumbersDrawn + 1> fieldsWithHits{};
    std::atomic<qint64> sum{0};
    std::atomic<qint64> lowest{0};
    std::atomic<qint64> highest{0};
    // Which chunk its summariser is on and how far it has got, (chunk << 24) | plays done;
    // on a cache line of its own, as its worker writes it often.
    alignas(64) std::atomic<quint64> progress{~quint64(0)};
};

constexpr int ProgressPlaysBits = 24;
static_assert(ChunkStreams::DefaultChunkPlays < (qint64(1) << ProgressPlaysBits));

constexpr quint64 progressOf(qint64 chunk, qint64 done)
{
    return (quint64(chunk) << ProgressPlaysBits) | quint64(std::min<qint64>(done, (1 << ProgressPlaysBits) - 1));
}

// The tips, written only by the committing thread; the generation is the sequence / 2.
struct TipsBox {
    std::atomic<quint32> sequence{0};
    std::array<std::atomic<quint32>, HighestNumber + 1> lanes{};
};

// A worker that gets a core for less than half of the time it takes for a chunk shares
// it with other programs' threads of normal priority, and then helps the run little: the
// committing thread takes its chunks over. Runnable all the same, it is given the core now
// and then for a whole time slice of some milliseconds, which the thread answering the
// user on that core waits out. So such a worker sits out a while, longer each time it
// finds itself starved again, and is back at full speed as soon as it is not.
class StarvationBackOff {
public:
    void start()
    {
        m_wallStart = std::chrono::steady_clock::now();
        m_cpuStart = threadCpuTime();
    }
    void afterChunk()
    {
        const auto wall = std::chrono::steady_clock::now() - m_wallStart;
        if (wall < MinimumWall)
            return;
        if ((threadCpuTime() - m_cpuStart) * 2 >= wall) {
            m_pause = std::chrono::milliseconds(0);
            return;
        }
        m_pause = std::min(LongestPause, std::max(FirstPause, m_pause * 2));
        std::this_thread::sleep_for(m_pause);
    }

private:
    static constexpr auto MinimumWall = std::chrono::microseconds(500);
    static constexpr auto FirstPause = std::chrono::milliseconds(2);
    static constexpr auto LongestPause = std::chrono::milliseconds(64);

    static std::chrono::nanoseconds threadCpuTime()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    std::chrono::steady_clock::time_point m_wallStart;
    std::chrono::nanoseconds m_cpuStart{0};
    std::chrono::milliseconds m_pause{0};
};

} // namespace

// Everything the workers share with the committing thread, kept alive by whoever of them
// is last to let go of it.
struct LongRunWorkers::Shared {
    Shared(qint64 runPlays, const ChunkStreams &runStreams, qint64 chunksAhead)
        : plays(runPlays),
          streams(runStreams),
          chunkCount((runPlays + runStreams.chunkPlays() - 1) / runStreams.chunkPlays()),
          window(chunksAhead),
          slots(std::make_unique<SummarySlot[]>(std::size_t(chunksAhead)))
    {}

    const qint64 plays;
    const ChunkStreams streams;
    const qint64 chunkCount;
    const qint64 window;
    std::unique_ptr<SummarySlot[]> slots;
    TipsBox tips;
    std::atomic<qint64> nextClaim{0};
    // The first chunk whose summary may still be used: the committing thread's chunk, or
    // the one after it once it plays its own. Workers drop chunks below it.
    std::atomic<qint64> usableFrom{0};
    std::atomic<bool> stop{false};
    std::atomic<quint32> news{0}; // counts the wake(...) calls
    std::atomic<int> sleepers{0}; // workers that may be asleep, or about to be

    SummarySlot &slotOf(qint64 chunk) { return slots[std::size_t(chunk % window)]; }

    qint64 playsOfChunkAfterFirst(qint64 chunk) const
    {
        const qint64 first = chunk * streams.chunkPlays() + 1;
        return std::min(plays, first + streams.chunkPlays() - 1) - first;
    }

    void publishTips(const PreparedTips &prepared)
    {
        const quint32 sequence = relaxed(tips.sequence);
        tips.sequence.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (int n = 0; n <= HighestNumber; ++n)
            tips.lanes[std::size_t(n)].store(prepared.lanes(quint64(n)), std::memory_order_relaxed);
        tips.sequence.store(sequence + 2, std::memory_order_release);
    }

    // The tips as last published and their generation.
    int readTips(PreparedTips &prepared) const
    {
        for (;;) {
            const quint32 before = tips.sequence.load(std::memory_order_acquire);
            if (before % 2 != 0)
                continue;
            for (int n = 0; n <= HighestNumber; ++n)
                prepared.setLanes(quint64(n), relaxed(tips.lanes[std::size_t(n)]));
            std::atomic_thread_fence(std::memory_order_acquire);
            if (relaxed(tips.sequence) == before)
                return int(before / 2);
        }
    }

    int generation() const { return int(tips.sequence.load(std::memory_order_acquire) / 2); }

    void raise(std::atomic<qint64> &value, qint64 to, std::memory_order order = std::memory_order_relaxed)
    {
        qint64 now = relaxed(value);
        while (now < to && !value.compare_exchange_weak(now, to, order, std::memory_order_relaxed)) {
        }
    }

    // Something changed that workers may be waiting for: one more chunk within reach
    // (one worker), or more than that (all). Waking a sleeping thread costs the waker some
    // microseconds, too much for every chunk and every worker: a worker asleep because it
    // is far enough ahead is woken only for the chunk that has come within its reach, and
    // no worker at all while none sleeps. Sequentially consistent with the sleeper count
    // in work(): either the waker sees the sleeper, or the sleeper sees the news.
    void wake(bool all)
    {
        news.fetch_add(1, std::memory_order_seq_cst);
        if (sleepers.load(std::memory_order_seq_cst) == 0)
            return;
        if (all)
            news.notify_all();
        else
            news.notify_one();
    }

    bool claim(qint64 chunk)
    {
        qint64 expected = chunk;
        return nextClaim.compare_exchange_strong(expected, chunk + 1, std::memory_order_relaxed);
    }

    void store(qint64 chunk, int generation, const ChunkSummary &summary)
    {
        SummarySlot &slot = slotOf(chunk);
        while (slot.writing.exchange(true, std::memory_order_acquire))
            std::this_thread::yield();
        // A slot serves chunks a window apart; an older chunk or older tips never
        // replace what is there.
        const qint64 held = relaxed(slot.chunk);
        if (chunk > held || (chunk == held && generation > relaxed(slot.generation))) {
            const quint64 sequence = relaxed(slot.sequence);
            slot.sequence.store(sequence + 1, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
            slot.chunk.store(chunk, std::memory_order_relaxed);
            slot.generation.store(generation, std::memory_order_relaxed);
            for (int h = 0; h <= NumbersDrawn; ++h)
                slot.fieldsWithHits[std::size_t(h)].store(summary.fieldsWithHits[std::size_t(h)],
                                                          std::memory_order_relaxed);
            slot.sum.store(summary.sum, std::memory_order_relaxed);
            slot.lowest.store(summary.lowest, std::memory_order_relaxed);
            slot.highest.store(summary.highest, std::memory_order_relaxed);
            slot.sequence.store(sequence + 2, std::memory_order_release);
        }
        slot.writing.store(false, std::memory_order_release);
    }

    std::optional<ChunkSummary> load(qint64 chunk, int generation) const
    {
        const SummarySlot &slot = slots[std::size_t(chunk % window)];
        const quint64 before = slot.sequence.load(std::memory_order_acquire);
        if (before % 2 != 0 || relaxed(slot.chunk) != chunk || relaxed(slot.generation) != generation)
            return std::nullopt;
        ChunkSummary summary;
        for (int h = 0; h <= NumbersDrawn; ++h)
            summary.fieldsWithHits[std::size_t(h)] = relaxed(slot.fieldsWithHits[std::size_t(h)]);
        summary.sum = relaxed(slot.sum);
        summary.lowest = relaxed(slot.lowest);
        summary.highest = relaxed(slot.highest);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (relaxed(slot.sequence) != before)
            return std::nullopt; // being replaced: as good as not there
        return summary;
    }

    // How far the summariser of chunk has got, or -1 when none has reported on it.
    qint64 progressOn(qint64 chunk) const
    {
        const quint64 progress = relaxed(slots[std::size_t(chunk % window)].progress);
        if (progress == ~quint64(0) || qint64(progress >> ProgressPlaysBits) != chunk)
            return -1;
        return qint64(progress & ((quint64(1) << ProgressPlaysBits) - 1));
    }

    // Claims the next chunk within the window; -1 when there is none.
    qint64 claimNext()
    {
        qint64 chunk = relaxed(nextClaim);
        do {
            chunk = std::max(chunk, relaxed(usableFrom));
            if (chunk >= chunkCount || chunk >= relaxed(usableFrom) + window)
                return -1;
        } while (
            !nextClaim.compare_exchange_weak(chunk, chunk + 1, std::memory_order_acquire, std::memory_order_relaxed));
        return chunk;
    }

    // Claims the next chunk within the window and summarises it; false when there is none.
    bool summariseNextChunk(PreparedTips &workerTips, int &tipsGeneration, ChunkSummariser &summariser)
    {
        const qint64 chunk = claimNext();
        if (chunk < 0)
            return false;
        if (generation() != tipsGeneration)
            tipsGeneration = readTips(workerTips);
        SummarySlot &slot = slotOf(chunk);
        ChunkSummary summary;
        const bool done = summariseChunk(
            summariser, streams.streamOf(chunk), playsOfChunkAfterFirst(chunk), workerTips, summary,
            [&](qint64 playsDone) {
                if (playsDone % PlaysPerProgressReport == 0)
                    slot.progress.store(progressOf(chunk, playsDone), std::memory_order_relaxed);
                return relaxed(stop) || chunk < relaxed(usableFrom) || generation() != tipsGeneration;
            });
        if (done && chunk >= relaxed(usableFrom))
            store(chunk, tipsGeneration, summary);
        return true;
    }

    void work()
    {
        PreparedTips workerTips;
        int tipsGeneration = -1;
        ChunkSummariser summariser; // one for all chunks, so that none allocates
        StarvationBackOff backOff;
        for (;;) {
            if (relaxed(stop))
                return;
            backOff.start();
            if (summariseNextChunk(workerTips, tipsGeneration, summariser)) {
                backOff.afterChunk();
                continue;
            }
            sleepers.fetch_add(1, std::memory_order_seq_cst);
            // Read before the stop and the chunks are looked at once more, so that news
            // arriving after that ends the wait at once.
            const quint32 seen = news.load(std::memory_order_seq_cst);
            if (!stop.load(std::memory_order_seq_cst) && !summariseNextChunk(workerTips, tipsGeneration, summariser))
                news.wait(seen, std::memory_order_seq_cst);
            sleepers.fetch_sub(1, std::memory_order_relaxed);
        }
    }
};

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
    : m_shared(std::make_shared<Shared>(plays, streams, std::max(1, threads.workers) * WindowPerWorker)),
      m_commitThreadPlaysToo(threads.commitThreadPlaysToo)
{
    m_shared->publishTips(tips);
    m_generation = m_shared->generation();
    m_tips = tips;
    for (int w = 0; w < threads.workers; ++w) {
        try {
            // Each worker holds the shared state, so that the run may end without waiting
            // for the ones that get no time of a core.
            std::thread([shared = m_shared] {
                runCallingThreadWhenIdle();
                shared->work();
            }).detach();
            ++m_workerCount;
        } catch (const std::system_error &) {
            break; // fewer workers then
        }
    }
    // Without any worker, waiting for one would never end.
    if (m_workerCount == 0)
        m_commitThreadPlaysToo = true;
}

LongRunWorkers::~LongRunWorkers()
{
    m_shared->stop.store(true, std::memory_order_seq_cst);
    m_shared->wake(true);
}

void LongRunWorkers::reach(qint64 chunk)
{
    m_shared->raise(m_shared->usableFrom, chunk);
    m_shared->raise(m_shared->nextClaim, chunk);
    m_shared->wake(false);
}

void LongRunWorkers::retip(const PreparedTips &tips, qint64 chunk)
{
    m_shared->publishTips(tips);
    m_generation = m_shared->generation();
    m_tips = tips;
    m_ownChunk.reset();
    m_ownDone.clear();
    // Released, so that a worker claiming one of the chunks handed back here also sees
    // the new generation and fetches the new tips rather than summarising with its old ones.
    m_shared->nextClaim.store(chunk, std::memory_order_release);
    m_shared->wake(true);
}

void LongRunWorkers::playHere(qint64 chunk)
{
    if (m_ownChunk && *m_ownChunk <= chunk)
        m_ownChunk.reset();
    m_ownDone.erase(m_ownDone.begin(), m_ownDone.upper_bound(chunk));
    m_shared->raise(m_shared->usableFrom, chunk + 1);
    m_shared->raise(m_shared->nextClaim, chunk + 1);
    m_shared->wake(false);
}

std::optional<ChunkSummary> LongRunWorkers::summaryOf(qint64 chunk, Clock::time_point waitUntil)
{
    Shared &shared = *m_shared;
    if (const auto done = m_ownDone.find(chunk); done != m_ownDone.end()) {
        const ChunkSummary summary = done->second;
        m_ownDone.erase(done);
        return summary;
    }
    if (m_ownChunk == chunk) {
        // Begun here while waiting for an earlier one: the rest costs less than playing it.
        while (!m_ownSummariser.advance(shared.playsOfChunkAfterFirst(chunk), m_tips)) {
        }
        const ChunkSummary summary = m_ownSummariser.summary();
        m_ownChunk.reset();
        return summary;
    }
    const qint64 plays = shared.playsOfChunkAfterFirst(chunk);
    auto lastNews = Clock::now();
    qint64 lastProgress = -1;
    auto firstSeenAt = lastNews;
    qint64 firstSeen = -1;
    for (;;) {
        if (std::optional<ChunkSummary> summary = shared.load(chunk, m_generation))
            return summary;
        if (!m_commitThreadPlaysToo) {
            std::this_thread::sleep_for(PollInterval);
            continue;
        }
        // Nobody on it: this thread plays it.
        if (shared.claim(chunk)) {
            playHere(chunk);
            return std::nullopt;
        }
        const auto now = Clock::now();
        const qint64 progress = shared.progressOn(chunk);
        if (progress != lastProgress) {
            lastProgress = progress;
            lastNews = now;
            if (firstSeen < 0) {
                firstSeen = progress;
                firstSeenAt = now;
            }
        }
        // Worth waiting for only while its worker gets on, and not beyond the next pump.
        // While this thread finds a later chunk to summarise meanwhile it loses nothing by
        // waiting; else only while the worker gets on faster than this thread would play
        // the whole chunk (a worker that shares its core gets on slowly).
        const double watched = std::chrono::duration<double>(now - firstSeenAt).count();
        const bool slow = firstSeen >= 0 && watched >= SpeedWatch.count() * 1e-6
            && double(plays - progress) * watched > double(progress - firstSeen) * double(plays) / m_playsPerSecond;
        if ((slow && !canSummariseAhead()) || now - lastNews > StallLimit || now >= waitUntil) {
            playHere(chunk);
            return std::nullopt;
        }
        summariseAheadWhileWaiting();
    }
}

bool LongRunWorkers::canSummariseAhead() const
{
    const Shared &shared = *m_shared;
    if (m_ownChunk)
        return true;
    const qint64 next = std::max(shared.nextClaim.load(std::memory_order_relaxed),
                                 shared.usableFrom.load(std::memory_order_relaxed));
    return next < shared.chunkCount && next < shared.usableFrom.load(std::memory_order_relaxed) + shared.window;
}

void LongRunWorkers::summariseAheadWhileWaiting()
{
    Shared &shared = *m_shared;
    if (!m_ownChunk) {
        const qint64 later = shared.claimNext();
        if (later < 0)
            return;
        m_ownSummariser.restart(shared.streams.streamOf(later), shared.playsOfChunkAfterFirst(later));
        m_ownChunk = later;
    }
    const auto before = Clock::now();
    const bool done = m_ownSummariser.advance(PlaysPerLook, m_tips);
    const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
    if (seconds > 0)
        m_playsPerSecond = m_playsPerSecond * 0.875 + double(PlaysPerLook) / seconds * 0.125;
    if (done) {
        m_ownDone.emplace(*m_ownChunk, m_ownSummariser.summary());
        m_ownChunk.reset();
    }
}
