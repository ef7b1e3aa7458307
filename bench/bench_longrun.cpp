// SPDX-FileCopyrightText: 2026 Kugra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The long run's speed: real "mal starten" runs of 2,147,483,647 plays in the shown main
// window, against the play-by-play engine on one core in the same states, and how quickly
// the window answers input meanwhile. Rows:
//   BM_WindowRun/state:N   the real run in the window, N one of States below
//   BM_Engine/state:N      the same run without the window: the engine alone, no pump
//   BM_PlayByPlay/state:N  the engine that plays every play (in blocks of 64 where no play
//                          can meet a limit), without the window, over PlayByPlayPlays plays
//                          from the same start; its time for a whole run is extrapolated
//
//   bench_longrun                    all rows, with the table of ratios and input waits
//   bench_longrun --benchmark_filter=WindowRun    some rows (Google Benchmark's own option)
//   bench_longrun --plays-only N     N plays of the play-by-play engine alone, for callgrind
#include "Unit1.h"
#include "Unit2.h"
#include "game/longrun/playlongrun.h"
#include "platform/controls/application.h"
#include "platform/controls/checkbox.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/random.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint32 WholeRunPlays = std::numeric_limits<qint32>::max();
constexpr qint32 PlayByPlayPlays = 20'000'000;
constexpr int Repetitions = 15;
constexpr int RunsPerRepetition = 50;

struct State {
    const char *name;
    qint32 start;
    bool tipsChangeAtEveryPump;
};
const std::array<State, 5> States{{
    {"from 1,000,000,000 EUR, far from the limits at its start", 1'000'000'000, false},
    {"at the top (2,147,483,647 EUR)", std::numeric_limits<qint32>::max(), false},
    {"from 1000 EUR (crosses the top)", 1000, false},
    {"from -9,000 EUR (in debt: play by play)", -9000, false},
    {"from 1000 EUR, the tips changing at every pump", 1000, true},
}};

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

// The program's generator under another name, which the run plays one play at a time.
class PlayByPlayGenerator {
public:
    explicit PlayByPlayGenerator(quint64 seed) : m_rng(seed) {}
    quint64 next() { return m_rng.next(); }
    quint32 below(quint32 bound) { return m_rng.below(bound); }

private:
    WyRand m_rng;
};

qint32 playByPlay(qint32 plays, qint32 balance, const TipSets &tips, GameStatistics &statistics, quint64 seed)
{
    NoWindow window{plays};
    PlayByPlayGenerator generator(seed);
    playLongRunLoop(plays, LongRunGame{balance, statistics, tips}, generator, window);
    return balance;
}

// Medians over the repetitions, filled in by the reporter, and input waits, by state.
std::map<int, double> g_windowSeconds;
std::map<int, double> g_engineSeconds;
std::map<int, double> g_playByPlayRate;
std::map<int, std::vector<double>> g_waitsMs;
int g_probedState = -1;

// Stands in for the window system: posts an event at random moments from another thread,
// as input arrives, and records how long each waited.
class InputProbe : public QObject {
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
                // 100 to 300 µs apart, so that runs of a millisecond meet several, varied so
                // that the posts do not lock on to the pump's rhythm.
                spacing = spacing * 1103515245u + 12345u;
                std::this_thread::sleep_for(std::chrono::microseconds(100 + (spacing >> 16) % 200));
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
        g_waitsMs[g_probedState].push_back(std::chrono::duration<double, std::milli>(waited).count());
        return true;
    }

private:
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

// A handler that runs in every pump and moves one tick of field 1 back and forth.
void changeTipsAtEveryPump(QTimer &timer)
{
    TCheckBox *const from = Form1->findComponentAs<TCheckBox>(TForm1::numberBoxName(1, 7, 7));
    TCheckBox *const to = Form1->findComponentAs<TCheckBox>(TForm1::numberBoxName(1, 6, 7));
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [=] {
        TCheckBox *const ticked = from->isChecked() ? from : to;
        TCheckBox *const free = ticked == from ? to : from;
        if (!free->isChecked()) {
            ticked->setChecked(false);
            free->setChecked(true);
        }
    });
}

void BM_WindowRun(benchmark::State &bench)
{
    const int stateIndex = int(bench.range(0));
    const State &state = States[std::size_t(stateIndex)];
    g_probedState = stateIndex;
    // "Save.dat" on a file system in memory where there is one, so that the figures are the
    // run's and not the disk's flush at its end.
    QTemporaryDir directory(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bench_longrun-XXXXXX")
                                                                      : QString());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    setDialogResponder([](const DialogRequest &) { return false; });
    Application->createForm(Form1);
    Application->createForm(Form2);
    Form1->show();
    QCoreApplication::processEvents();
    Form1->Label1->OnClick(Form1->Label1); // the credit-label pattern fills all six fields
    Form1->Button8->triggerClick();        // the panel and its progress bar are on show, as in play
    Form1->Edit3->setText(QString::number(WholeRunPlays));
    QTimer tipChanges;
    if (state.tipsChangeAtEveryPump)
        changeTipsAtEveryPump(tipChanges);
    // The window as a player sees it before the click: shown, with its ticks painted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    InputProbe probe;
    probe.start();
    for (auto _ : bench) {
        Form1->Balance = state.start;
        Form1->Statistics = GameStatistics();
        Form1->CreditBlocked = false;
        if (state.tipsChangeAtEveryPump)
            tipChanges.start();
        Form1->Button6->triggerClick();
        tipChanges.stop();
        // Back in the event loop, as after a click: what came in during the run's last
        // stretch and its closing steps is handled now.
        bench.PauseTiming();
        QCoreApplication::processEvents();
        bench.ResumeTiming();
    }
    probe.stop();
    bench.SetItemsProcessed(bench.iterations() * WholeRunPlays);

    Application->destroyForms();
    setDialogResponder(nullptr);
    QDir::setCurrent(previous);
}

void BM_Engine(benchmark::State &bench)
{
    const State &state = States[std::size_t(bench.range(0))];
    const TipSets tips = sampleTips();
    WyRand program(12345);
    for (auto _ : bench) {
        qint32 balance = state.start;
        GameStatistics statistics;
        NoWindow window{WholeRunPlays};
        playLongRun(LongRunGame{balance, statistics, tips}, WholeRunPlays, program, window);
        benchmark::DoNotOptimize(balance);
    }
    bench.SetItemsProcessed(bench.iterations() * WholeRunPlays);
}

void BM_PlayByPlay(benchmark::State &bench)
{
    const State &state = States[std::size_t(bench.range(0))];
    const TipSets tips = sampleTips();
    quint64 seed = 12345;
    for (auto _ : bench) {
        GameStatistics statistics;
        benchmark::DoNotOptimize(playByPlay(PlayByPlayPlays, state.start, tips, statistics, seed++));
    }
    bench.SetItemsProcessed(bench.iterations() * PlayByPlayPlays);
}

void eachState(benchmark::internal::Benchmark *row)
{
    row->ArgName("state");
    for (std::size_t s = 0; s < States.size(); ++s)
        row->Arg(int(s));
    row->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(Repetitions);
}
// A repetition's time is the mean of its runs: many for the runs of a millisecond, so that
// the input waits come from some thousand events; one for the runs of seconds.
void manyRuns(benchmark::internal::Benchmark *row)
{
    eachState(row);
    row->Iterations(RunsPerRepetition);
}
void oneRun(benchmark::internal::Benchmark *row)
{
    eachState(row);
    row->Iterations(1);
}

BENCHMARK(BM_WindowRun)->Apply(manyRuns);
BENCHMARK(BM_Engine)->Apply(manyRuns);
BENCHMARK(BM_PlayByPlay)->Apply(oneRun);

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

void printTable()
{
    std::printf("\nmedians of %d repetitions of %d runs each; play by play: one run of %d plays on one core a "
                "repetition, its time for %d plays extrapolated from its rate\n",
                Repetitions, RunsPerRepetition, PlayByPlayPlays, WholeRunPlays);
    std::printf("  %-55s  %10s  %10s  %14s  %12s  %7s  %21s\n", "state", "window ms", "engine ms", "play by play s",
                "x play/play", "events", "input wait p50/p99/max");
    for (std::size_t s = 0; s < States.size(); ++s) {
        const int index = int(s);
        const double windowSeconds = g_windowSeconds.count(index) ? g_windowSeconds[index] : 0;
        const double engineSeconds = g_engineSeconds.count(index) ? g_engineSeconds[index] : 0;
        const double rate = g_playByPlayRate.count(index) ? g_playByPlayRate[index] : 0;
        const double playByPlaySeconds = rate > 0 ? WholeRunPlays / rate : 0;
        const std::vector<double> &waits = g_waitsMs[index];
        std::printf("  %-55s  %10.3f  %10.3f  %14.2f  %12.0f  %7zu  %6.3f / %5.3f / %5.3f\n", States[s].name,
                    windowSeconds * 1e3, engineSeconds * 1e3, playByPlaySeconds,
                    windowSeconds > 0 ? playByPlaySeconds / windowSeconds : 0, waits.size(), percentile(waits, 0.5),
                    percentile(waits, 0.99), percentile(waits, 1.0));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--plays-only") == 0) {
        GameStatistics statistics;
        const qint32 balance = playByPlay(std::atoi(argv[2]), 1'000'000'000, sampleTips(), statistics, 12345);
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
                const int state = std::atoi(run.run_name.args.substr(run.run_name.args.find(':') + 1).c_str());
                if (run.run_name.function_name == "BM_WindowRun")
                    g_windowSeconds[state] = run.GetAdjustedRealTime() / 1e3;
                else if (run.run_name.function_name == "BM_Engine")
                    g_engineSeconds[state] = run.GetAdjustedRealTime() / 1e3;
                else
                    g_playByPlayRate[state] = run.counters.at("items_per_second");
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable();
    return 0;
}
