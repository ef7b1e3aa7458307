// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's speed: the bare one-core engine against real "mal starten" runs in
// the shown main window, and how quickly the window answers input meanwhile. Rows:
//   BM_RealRun          idle, far from every limit (100,000,000 plays) on 1, 2, 4, 8 and all cores
//   BM_CrossingTheTop   from 1000, 2,147,483,647 plays: the balance meets the top after
//                       some 290,000,000 and stays there, on 1 and all cores
//   BM_AtTheTop         from the top, 100,000,000 plays, on 1 and all cores
//   BM_BusyDesktop      far from the limits with as many spinning threads of normal
//                       priority as cores, on 1 and all cores
//   BM_Quota            under a cgroup quota of 2 CPUs (skipped where no group can be
//                       made), against the same run confined to 2 cores by affinity
//
//   bench_longrun                    all of them, with their ratios and latencies
//   bench_longrun --benchmark_filter=BM_AtTheTop    one row (Google Benchmark's own option)
//   bench_longrun --plays-only N     only N plays of the bare one-core engine, for callgrind:
//                                    instructions a play = (Ir(N2) - Ir(N1)) / (N2 - N1)
#include "Unit1.h"
#include "Unit2.h"
#include "game/longrun/player.h"
#include "game/longrun/workers.h"
#include "platform/controls/application.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/random.h"
#include "platform/rtl/usablecores.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint32 RealRunPlays = 100'000'000;
constexpr qint32 BarePlays = 10'000'000;
// High enough that the credit limit never ends a run (a long run gains on average,
// some 7.5 a play), low enough that the top of the balance's range stays out of reach.
constexpr qint32 RichBalance = 1'000'000'000;

TipSets sampleTips()
{
    TipSets tips;
    for (int g = 1; g <= FieldCount; ++g) {
        for (int k = 0; k < NumbersPerField; ++k)
            tips[g].include(1 + (g * 7 + k * 8) % HighestNumber);
    }
    return tips;
}

// The window's part in a run, left out: the count stays the run's length, nothing is
// shown or pumped, and nothing stops the run.
struct NoWindow {
    qint32 scale;
    qint32 progressScale() const { return scale; }
    bool pump(int) { return false; }
    void showProgress(int) {}
};

// The product's one-core run without the window, on streams taken from rng as the window takes them.
qint32 playBareLoop(qint32 plays, qint32 balance, const TipSets &tips, GameStatistics &statistics, WyRand &rng)
{
    NoWindow window{plays};
    ChunkStreams streams(rng.next());
    PumpPacer pacer;
    playLongRunStreams(plays, LongRunGame{balance, statistics, tips}, streams, window, pacer);
    return balance;
}

// What the machine itself gives on many cores: as many bare one-core engines as threads,
// each on its own tips, counters and generator, sharing nothing. Cores that run slower
// when all of them are busy (a shared host, a clock that boosts one core) show here.
void BM_MachineAlone(benchmark::State &state)
{
    const int threads = int(state.range(0));
    const TipSets tips = sampleTips();
    for (auto _ : state) {
        std::vector<std::thread> engines;
        engines.reserve(std::size_t(threads));
        for (int t = 0; t < threads; ++t) {
            engines.emplace_back([&tips, t] {
                WyRand rng(12345 + quint64(t));
                GameStatistics statistics;
                benchmark::DoNotOptimize(playBareLoop(RealRunPlays, RichBalance, tips, statistics, rng));
            });
        }
        for (std::thread &engine : engines)
            engine.join();
    }
    state.SetItemsProcessed(state.iterations() * threads * RealRunPlays);
}

// A row of the table: the benchmark's name and its argument, "BM_RealRun/cores:4".
using Row = std::string;

// Medians over the repetitions, filled in by the reporter, latencies, and the cores each
// row's runs took, by row.
double g_bareRate = 0;
std::map<std::string, double> g_machineRates; // by "threads:N"
std::map<Row, double> g_realRates;
std::map<Row, std::vector<double>> g_latenciesMs;
std::map<Row, int> g_rowCores;
Row g_probedRow;

void BM_BareLoop(benchmark::State &state)
{
    const TipSets tips = sampleTips();
    WyRand rng(12345);
    GameStatistics statistics;
    for (auto _ : state) {
        const qint32 balance = playBareLoop(qint32(state.range(0)), RichBalance, tips, statistics, rng);
        benchmark::DoNotOptimize(balance);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Stands in for the window system: posts an event at random moments from
// another thread, as input arrives, and records how long each waited.
class LatencyProbe : public QObject {
public:
    static constexpr QEvent::Type ProbeEvent = QEvent::Type(QEvent::User + 1);

    struct Posted : QEvent {
        explicit Posted(Clock::time_point when) : QEvent(ProbeEvent), postedAt(when) {}
        Clock::time_point postedAt;
    };

    void start()
    {
        m_running = true;
        m_thread = std::thread([this] {
            unsigned spacing = 1;
            while (m_running) {
                QCoreApplication::postEvent(this, new Posted(Clock::now()));
                // 3 to 5 ms apart, varied so that the posts do not lock on to the pump's rhythm.
                spacing = spacing * 1103515245u + 12345u;
                std::this_thread::sleep_for(std::chrono::microseconds(3000 + (spacing >> 16) % 2000));
            }
        });
    }
    void stop()
    {
        m_running = false;
        m_thread.join();
        QCoreApplication::removePostedEvents(this, ProbeEvent);
    }

    bool event(QEvent *event) override
    {
        if (event->type() != ProbeEvent)
            return QObject::event(event);
        const auto waited = Clock::now() - static_cast<Posted *>(event)->postedAt;
        g_latenciesMs[g_probedRow].push_back(std::chrono::duration<double, std::milli>(waited).count());
        return true;
    }

private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

// As many threads of normal priority as there are cores, each spinning: a desktop busy
// with other programs.
class SpinningThreads {
public:
    explicit SpinningThreads(int count)
    {
        for (int t = 0; t < count; ++t)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~SpinningThreads()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// This process in a control group of its own with a CPU quota, for as long as it lives:
// cgroup v2 where its cpu controller is on offer, else v1's cpu hierarchy.
class CpuQuotaGroup {
public:
    CpuQuotaGroup(long long quota, long long period)
    {
        const QString name = QStringLiteral("kugra-bench-%1").arg(QCoreApplication::applicationPid());
        const QString pid = QString::number(QCoreApplication::applicationPid());
        if (readFile(QStringLiteral("/sys/fs/cgroup/cgroup.controllers")).split(' ').contains(QStringLiteral("cpu"))) {
            writeFile(QStringLiteral("/sys/fs/cgroup/cgroup.subtree_control"), QStringLiteral("+cpu"));
            m_group = QStringLiteral("/sys/fs/cgroup/") + name;
            m_home = homeOf(true, QStringLiteral("/sys/fs/cgroup"));
            m_ok = QDir().mkdir(m_group)
                && writeFile(m_group + QStringLiteral("/cpu.max"), QStringLiteral("%1 %2").arg(quota).arg(period))
                && writeFile(m_group + QStringLiteral("/cgroup.procs"), pid);
        } else if (QFile::exists(QStringLiteral("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"))) {
            m_group = QStringLiteral("/sys/fs/cgroup/cpu/") + name;
            m_home = homeOf(false, QStringLiteral("/sys/fs/cgroup/cpu"));
            m_ok = QDir().mkdir(m_group)
                && writeFile(m_group + QStringLiteral("/cpu.cfs_period_us"), QString::number(period))
                && writeFile(m_group + QStringLiteral("/cpu.cfs_quota_us"), QString::number(quota))
                && writeFile(m_group + QStringLiteral("/cgroup.procs"), pid);
        }
    }
    ~CpuQuotaGroup()
    {
        if (m_group.isEmpty())
            return;
        writeFile(m_home + QStringLiteral("/cgroup.procs"), QString::number(QCoreApplication::applicationPid()));
        QDir().rmdir(m_group);
    }
    bool ok() const { return m_ok; }

private:
    static QString readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    static bool writeFile(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size() && file.flush();
    }
    // The group this process is in now, to go back to: v2's (controllers empty) or v1's cpu.
    static QString homeOf(bool v2, const QString &mount)
    {
        for (const QString &line : readFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
            const QString controllers = line.section(':', 1, 1);
            if (v2 ? line.startsWith(QStringLiteral("0::")) : controllers.split(',').contains(QStringLiteral("cpu")))
                return mount + line.section(':', 2);
        }
        return mount;
    }

    QString m_group;
    QString m_home;
    bool m_ok = false;
};

// This thread, and the threads it starts from now on, confined to the first `cores`
// of the cores it may run on.
class CoreConfinement {
public:
    explicit CoreConfinement(int cores)
    {
        sched_getaffinity(0, sizeof m_allowed, &m_allowed);
        cpu_set_t confined;
        CPU_ZERO(&confined);
        for (std::size_t cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < std::size_t(cores); ++cpu) {
            if (CPU_ISSET(cpu, &m_allowed)) {
                CPU_SET(cpu, &confined);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof confined, &confined);
    }
    ~CoreConfinement() { sched_setaffinity(0, sizeof m_allowed, &m_allowed); }

private:
    cpu_set_t m_allowed;
};

// Real "mal starten" runs of `plays` plays from `start`, on `cores` cores (the committing
// thread and that many less one workers; 0: as many as the run finds usable).
void playRealRuns(benchmark::State &state, const Row &row, int cores, qint32 start, qint32 plays)
{
    setLongRunCores(cores);
    g_probedRow = row;
    g_rowCores[row] = longRunCores();
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    setDialogResponder([](const DialogRequest &) { return false; });
    Application->createForm(Form1);
    Application->createForm(Form2);
    Form1->show();
    QCoreApplication::processEvents();
    Form1->Label1->OnClick(Form1->Label1); // the credit-label pattern fills all six fields
    Form1->Button8->triggerClick();        // the panel and its progress bar are on show, as in play
    Form1->Edit3->setText(QString::number(plays));

    LatencyProbe probe;
    for (auto _ : state) {
        Form1->Balance = start;
        Form1->Statistics = GameStatistics();
        probe.start();
        Form1->Button6->triggerClick();
        probe.stop();
    }
    state.SetItemsProcessed(state.iterations() * plays);

    Application->destroyForms();
    setDialogResponder(nullptr);
    QDir::setCurrent(previous);
    setLongRunCores(0);
}

constexpr qint32 Top = std::numeric_limits<qint32>::max();

Row rowOf(const char *benchmark, const char *argument, const benchmark::State &state)
{
    return std::string(benchmark) + "/" + argument + ":" + std::to_string(state.range(0));
}

void BM_RealRun(benchmark::State &state)
{
    playRealRuns(state, rowOf("BM_RealRun", "cores", state), int(state.range(0)), RichBalance, RealRunPlays);
}

void BM_CrossingTheTop(benchmark::State &state)
{
    playRealRuns(state, rowOf("BM_CrossingTheTop", "cores", state), int(state.range(0)), StartingBalance, Top);
}

void BM_AtTheTop(benchmark::State &state)
{
    playRealRuns(state, rowOf("BM_AtTheTop", "cores", state), int(state.range(0)), Top, RealRunPlays);
}

void BM_BusyDesktop(benchmark::State &state)
{
    const SpinningThreads load(usableCores());
    playRealRuns(state, rowOf("BM_BusyDesktop", "cores", state), int(state.range(0)), RichBalance, RealRunPlays);
}

// Argument 0: a quota of 2 CPUs, the run taking the cores it finds usable; 1: confined to
// 2 cores, with all the cores it may run on.
void BM_Quota(benchmark::State &state)
{
    constexpr int QuotaCores = 2;
    constexpr long long Period = 100000;
    const Row row = rowOf("BM_Quota", "taskset", state);
    if (state.range(0) == 0) {
        const CpuQuotaGroup group(QuotaCores * Period, Period);
        if (!group.ok()) {
            state.SkipWithError("no control group with a CPU quota can be made here");
            for (auto _ : state) {
            }
            return;
        }
        playRealRuns(state, row, 0, RichBalance, RealRunPlays);
    } else {
        const CoreConfinement confinement(QuotaCores);
        playRealRuns(state, row, 0, RichBalance, RealRunPlays);
    }
}

// All the cores this process may run on, as a real run takes them.
int allCores()
{
    return usableCores();
}

// Repeated, and compared by their medians: the machines this runs on are shared.
constexpr int Repetitions = 7;
BENCHMARK(BM_BareLoop)
    ->Arg(BarePlays)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(Repetitions);
BENCHMARK(BM_MachineAlone)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(allCores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);
// Every real run is timed once a repetition, by the wall clock, in milliseconds.
void timedOnce(benchmark::internal::Benchmark *row)
{
    row->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(Repetitions);
}
void onOneAndAllCores(benchmark::internal::Benchmark *row)
{
    row->ArgName("cores")->Arg(1)->Arg(allCores());
    timedOnce(row);
}

BENCHMARK(BM_RealRun)->ArgName("cores")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(allCores())->Apply(timedOnce);
BENCHMARK(BM_CrossingTheTop)->Apply(onOneAndAllCores);
BENCHMARK(BM_AtTheTop)->Apply(onOneAndAllCores);
BENCHMARK(BM_BusyDesktop)->Apply(onOneAndAllCores);
BENCHMARK(BM_Quota)->ArgName("taskset")->Arg(0)->Arg(1)->Apply(timedOnce);

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--plays-only") == 0) {
        WyRand rng(12345);
        GameStatistics statistics;
        const qint32 balance = playBareLoop(std::atoi(argv[2]), RichBalance, sampleTips(), statistics, rng);
        std::printf("%d %llu\n", balance, static_cast<unsigned long long>(statistics[GameStatistics::DrawsPlayed]));
        return 0;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    TApplication::initialize();
    Application->Title = QStringLiteral("Kugra: 6 aus 49");

    // The rows' repetitions take turns in a random order, so that a shared machine's
    // better and worse minutes fall on every row alike and their ratios hold.
    std::vector<char *> arguments(argv, argv + argc);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char *argument) {
        return std::strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!chosen)
        arguments.insert(arguments.begin() + 1, interleaving.data());
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    struct MedianReporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs) {
                if (run.aggregate_name != "median")
                    continue;
                const double rate = run.counters.at("items_per_second");
                if (run.run_name.function_name == "BM_BareLoop")
                    g_bareRate = rate;
                else if (run.run_name.function_name == "BM_MachineAlone")
                    g_machineRates[run.run_name.args] = rate;
                else
                    g_realRates[run.run_name.function_name + "/" + run.run_name.args] = rate;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nmedians of %d repetitions on %d cores\n", Repetitions, allCores());
    std::printf("bare one-core engine: %.1f million plays/s\n", g_bareRate / 1e6);
    const double aloneOne = g_machineRates["threads:1"];
    const double aloneAll = g_machineRates["threads:" + std::to_string(allCores())];
    if (aloneOne > 0 && aloneAll > 0)
        std::printf("the machine alone: %d bare engines side by side, sharing nothing: %.1f million plays/s, "
                    "%.2f x %d x one (%.1f)\n",
                    allCores(), aloneAll / 1e6, aloneAll / (allCores() * aloneOne), allCores(), aloneOne / 1e6);
    std::printf("real runs in the window; \"/ one core\": the rate over cores x the same row's one-core rate\n"
                "(BM_Quota: the quota's rate over the 2-core run's), \"/ far\": over cores x the idle one-core\n"
                "run far from the limits\n");
    std::printf("\"/ machine\": a row on all cores over the bare engines side by side\n");
    std::printf("  %-28s %5s  %15s  %10s  %6s  %9s  %11s  %5s  %6s  %6s\n", "row", "cores", "million plays/s",
                "/ one core", "/ far", "/ machine", "latency p50", "p99", "max ms", "events");
    const auto rateOf = [](const Row &row) { return g_realRates.count(row) ? g_realRates[row] : 0.0; };
    const double farOneCore = rateOf("BM_RealRun/cores:1");
    for (const auto &[row, rate] : g_realRates) {
        const std::vector<double> &latencies = g_latenciesMs[row];
        const int cores = g_rowCores[row];
        const std::string function = row.substr(0, row.find('/'));
        const double oneCore = function == "BM_Quota" ? rateOf("BM_Quota/taskset:1") / cores
                                                      : rateOf(function + "/cores:1");
        const double ofMachine = cores == allCores() && aloneAll > 0 ? rate / aloneAll : 0;
        std::printf("  %-28s %5d  %15.1f  %10.2f  %6.2f  %9.2f  %11.3f  %5.3f  %6.3f  %6zu\n", row.c_str(), cores,
                    rate / 1e6, oneCore > 0 ? rate / (cores * oneCore) : 0,
                    farOneCore > 0 ? rate / (cores * farOneCore) : 0, ofMachine, percentile(latencies, 0.5),
                    percentile(latencies, 0.99), percentile(latencies, 1.0), latencies.size());
    }
    return 0;
}
