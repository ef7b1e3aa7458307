// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's speed: the bare one-core engine against real "mal starten" runs in
// the shown main window on 1, 2, 4 and all cores, and how quickly the window answers
// input meanwhile.
//
//   bench_longrun                    all of them, with their ratios and latencies
//   bench_longrun --plays-only N     only N plays of the bare one-core engine, for callgrind:
//                                    instructions a play = (Ir(N2) - Ir(N1)) / (N2 - N1)
#include "Unit1.h"
#include "Unit2.h"
#include "game/longrunloop.h"
#include "game/longrunworkers.h"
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
#include <map>
#include <thread>
#include <vector>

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

// Medians over the repetitions, filled in by the reporter, and latencies, by cores.
double g_bareRate = 0;
std::map<int, double> g_realRates;
std::map<int, std::vector<double>> g_latenciesMs;
int g_probedCores = 0;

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
        g_latenciesMs[g_probedCores].push_back(std::chrono::duration<double, std::milli>(waited).count());
        return true;
    }

private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

// A run on state.range(0) cores (the committing thread and that many less one workers).
void BM_RealRun(benchmark::State &state)
{
    const int cores = int(state.range(0));
    setLongRunCores(cores);
    g_probedCores = cores;
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    setDialogResponder([](const DialogRequest &) { return false; });
    Application->createForm(Form1);
    Application->createForm(Form2);
    Form1->show();
    QCoreApplication::processEvents();
    Form1->Label1->OnClick(Form1->Label1);   // the credit-label pattern fills all six fields
    Form1->Button8->triggerClick();   // the panel and its progress bar are on show, as in play
    Form1->Edit3->setText(QString::number(RealRunPlays));

    LatencyProbe probe;
    for (auto _ : state) {
        Form1->Balance = RichBalance;
        probe.start();
        Form1->Button6->triggerClick();
        probe.stop();
    }
    state.SetItemsProcessed(state.iterations() * RealRunPlays);

    Application->destroyForms();
    setDialogResponder(nullptr);
    QDir::setCurrent(previous);
    setLongRunCores(0);
}

// All the cores this process may run on, as a real run takes them.
int allCores()
{
    return usableCores();
}

// Repeated, and compared by their medians: the machines this runs on are shared.
constexpr int Repetitions = 7;
BENCHMARK(BM_BareLoop)->Arg(BarePlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(Repetitions);
BENCHMARK(BM_RealRun)
    ->ArgName("cores")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(allCores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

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
        std::printf("%d %u\n", balance, statistics[GameStatistics::DrawsPlayed]);
        return 0;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApplication(argc, argv);
    TApplication::initialize();
    Application->Title = QStringLiteral("Kugra: 6 aus 49");

    benchmark::Initialize(&argc, argv);
    struct MedianReporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs) {
                if (run.aggregate_name != "median")
                    continue;
                const double rate = run.counters.at("items_per_second");
                if (run.run_name.function_name == "BM_BareLoop")
                    g_bareRate = rate;
                else if (run.run_name.function_name == "BM_RealRun")
                    g_realRates[std::atoi(run.run_name.args.substr(run.run_name.args.find(':') + 1).c_str())] = rate;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nmedians of %d repetitions on %d cores\n", Repetitions, allCores());
    std::printf("bare one-core engine: %.1f million plays/s\n", g_bareRate / 1e6);
    const double oneCore = g_realRates.count(1) ? g_realRates[1] : 0;
    std::printf("real run in the window, %d plays (goal: rate at least 0.7 x cores x one core's, p99 at most 2 ms):\n",
                RealRunPlays);
    std::printf("  cores  million plays/s  /bare  /(cores x one core)  latency p50    p99    max (ms)  events\n");
    for (const auto &[cores, rate] : g_realRates) {
        const std::vector<double> &latencies = g_latenciesMs[cores];
        std::printf("  %5d  %15.1f  %5.2f  %19.2f  %11.3f  %5.3f  %5.3f  %6zu\n", cores, rate / 1e6,
                    g_bareRate > 0 ? rate / g_bareRate : 0, oneCore > 0 ? rate / (cores * oneCore) : 0,
                    percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0),
                    latencies.size());
    }
    return 0;
}
