// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's speed: the bare play loop against a real "mal starten" run in
// the shown main window, and how quickly the window answers input meanwhile.
//
//   bench_longrun                    both, side by side, with their ratio and latencies
//   bench_longrun --plays-only N     only N plays of the bare loop, for callgrind:
//                                    instructions a play = (Ir(N2) - Ir(N1)) / (N2 - N1)
#include "Unit1.h"
#include "Unit2.h"
#include "game/longrunloop.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/random.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint32 RealRunPlays = 10'000'000;
// High enough that the credit limit never ends a run: a long run gains on average.
constexpr qint32 RichBalance = 2'000'000'000;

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

// Medians over the repetitions, filled in by the reporter.
double g_bareRate = 0;
double g_realRate = 0;
std::vector<double> g_latenciesMs;

void BM_BareLoop(benchmark::State &state)
{
    const TipSets tips = sampleTips();
    WyRand rng(12345);
    GameStatistics statistics;
    qint32 balance = RichBalance;
    for (auto _ : state) {
        balance = playBareLoop(qint32(state.range(0)), balance, tips, statistics, rng);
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
        g_latenciesMs.push_back(std::chrono::duration<double, std::milli>(waited).count());
        return true;
    }

private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

void BM_RealRun(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    setDialogResponder([](const DialogRequest &) { return false; });
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->show();
    QCoreApplication::processEvents();
    Form1->Label1->OnClick(Form1->Label1);   // the credit-label pattern fills all six fields
    Form1->Button8->Click();   // the panel and its progress bar are on show, as in play
    Form1->Edit3->setText(QString::number(RealRunPlays));

    LatencyProbe probe;
    for (auto _ : state) {
        Form1->Balance = RichBalance;
        probe.start();
        Form1->Button6->Click();
        probe.stop();
    }
    state.SetItemsProcessed(state.iterations() * RealRunPlays);

    Application->DestroyForms();
    setDialogResponder(nullptr);
    QDir::setCurrent(previous);
}

// Repeated, and compared by their medians: the machines this runs on are shared.
constexpr int Repetitions = 7;
BENCHMARK(BM_BareLoop)->Arg(RealRunPlays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(Repetitions);
BENCHMARK(BM_RealRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(Repetitions);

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
    TApplication::Initialize();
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
                    g_realRate = rate;
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nmedians of %d repetitions on %u cores\n", Repetitions, std::thread::hardware_concurrency());
    std::printf("bare play loop:    %.1f million plays/s\n", g_bareRate / 1e6);
    std::printf("real run (window): %.1f million plays/s\n", g_realRate / 1e6);
    if (g_bareRate > 0)
        std::printf("ratio real/bare:   %.3f (goal at least 0.8)\n", g_realRate / g_bareRate);
    std::printf("input latency during the run over %zu events: p50 %.3f ms, p99 %.3f ms, max %.3f ms (goal p99 at most 2 ms)\n",
                g_latenciesMs.size(), percentile(g_latenciesMs, 0.5), percentile(g_latenciesMs, 0.99),
                percentile(g_latenciesMs, 1.0));
    return 0;
}
