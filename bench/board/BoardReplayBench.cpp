// Replay speed of the board's ink: a full page replay on one thread and in bands (undo and page changes
// must feel instant: one 60 Hz frame on 8 cores) and one live stroke segment (ink must follow the pen within
// a 60 Hz frame, goal well under 1 ms).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchGoals.h"
#include "Board/BoardResources.h"
#include "Board/PageBackground.h"
#include "Board/PenStamps.h"
#include "Board/RenderOperation.h"

namespace {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;
constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 100;

// Runs step for every iteration of state; returns the mean time of one step in milliseconds.
template <typename Step>
double MeanMs(benchmark::State& state, Step step) {
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
    return state.iterations() > 0 ? took.count() / static_cast<double>(state.iterations()) : 0;
}

void LoadResourcesOnce() {
    static const bool loaded = [] {
        static QTemporaryDir temp_root;
        setenv("TMPDIR", temp_root.path().toLocal8Bit().constData(), 1);
        board::InitBoardResources();
        board::CompleteBoardResources();
        board::BoardMaxWidth = kCanvasWidth;
        board::BoardMaxHeight = kCanvasHeight;
        return true;
    }();
    (void)loaded;
}

// A wandering stroke of 100 samples about 4 pixels and 8 ms apart; deterministic from its number.
std::unique_ptr<board::TOperation> Stroke(int number) {
    auto stroke = std::make_unique<board::TOperation>();
    stroke->Kind = number % 2 == 0 ? board::kSoftPen : board::kHardPen;
    stroke->Thickness = 3 * (1 + number % 3);
    stroke->Color = (number / 50) % board::kPenColorCount;
    double x = 100 + (number * 137) % (kCanvasWidth - 400);
    double y = 100 + (number * 71) % (kCanvasHeight - 300);
    double heading = number * 0.7;
    for (int i = 0; i < kPointsPerStroke; ++i) {
        board::TOperationPoint point;
        point.Stamp = static_cast<uint32_t>(i * 8 + (i % 5));
        point.X = static_cast<int>(x);
        point.Y = static_cast<int>(y);
        stroke->AppendPoint(point);
        heading += 0.08 * std::sin(i * 0.3 + number);
        x += 4 * std::cos(heading);
        y += 4 * std::sin(heading);
    }
    return stroke;
}

std::unique_ptr<board::TOperation> RectErase(int number) {
    auto erase = std::make_unique<board::TOperation>();
    erase->Kind = board::kRectErase;
    for (int i = 0; i < 20; ++i) {
        board::TOperationPoint square;
        square.X = 200 + number * 150 + i * 10;
        square.Y = 300 + i * 5;
        square.X2 = square.X + 40;
        square.Y2 = square.Y + 40;
        erase->AppendPoint(square);
    }
    return erase;
}

std::unique_ptr<board::TOperation> LassoErase(int number) {
    auto lasso = std::make_unique<board::TOperation>();
    lasso->Kind = board::kLassoErase;
    for (int i = 0; i < 30; ++i) {
        const double angle = i * 2 * M_PI / 30;
        board::TOperationPoint point;
        point.X = static_cast<int>(400 + number * 300 + 120 * std::cos(angle));
        point.Y = static_cast<int>(600 + 90 * std::sin(angle));
        lasso->AppendPoint(point);
    }
    return lasso;
}

std::unique_ptr<board::TPage> BusyPage() {
    auto page = std::make_unique<board::TPage>("", 0, board::kGridTian, board::kBackgroundGreen);
    for (int i = 0; i < kStrokes; ++i) {
        page->AppendOperation(Stroke(i));
        if (i % 200 == 199) {
            page->AppendOperation(RectErase(i / 200));
            page->AppendOperation(LassoErase(i / 200));
        }
    }
    return page;
}

double ProcessCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The page on the given threads in the bands ReplayPage cuts for them: four per thread.
void ReplayOnThreads(const board::TPage& page, const QImage& background, QImage& ink, int threads) {
    board::ReplayPageInBands(page, background, ink, threads == 1 ? 1 : 4 * threads, threads);
}

double MedianReplayMs(const board::TPage& page, const QImage& background, QImage& ink, int bands) {
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        const auto started = std::chrono::steady_clock::now();
        ReplayOnThreads(page, background, ink, bands);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// The page on one thread (Arg 1) and on 8 threads (Arg 8); the banded run also times the sequential replay
// and reports the ratio. Goals: banded at most 0.2x sequential and under 16.7 ms on an idle 8-core machine.
void BM_FullPageReplay(benchmark::State& state) {
    LoadResourcesOnce();
    const auto bands = static_cast<int>(state.range(0));
    const std::unique_ptr<board::TPage> page = BusyPage();
    const QImage background = board::BuildDisplayBackground(*page, QSize(kCanvasWidth, kCanvasHeight));
    QImage ink(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
    const double cpu_before = ProcessCpuMs();
    const double mean_ms = MeanMs(state, [&] {
        ReplayOnThreads(*page, background, ink, bands);
        benchmark::DoNotOptimize(ink.constBits());
    });
    // The work of every thread together: on a machine with cores to spare, banded time is about this / bands.
    state.counters["cpu_ms_all_threads"] =
        (ProcessCpuMs() - cpu_before) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (bands == 1) {
        bench::NoteGoal("full page replay on one thread", mean_ms, 100, "ms");
    }
    state.counters["operations"] = static_cast<double>(page->Operations.size());
    state.counters["bands"] = bands;
    if (bands > 1) {
        const double sequential_ms = MedianReplayMs(*page, background, ink, 1);
        const double banded_ms = MedianReplayMs(*page, background, ink, bands);
        state.counters["sequential_ms"] = sequential_ms;
        state.counters["banded_ms"] = banded_ms;
        state.counters["ratio"] = banded_ms / sequential_ms;
        bench::NoteGoal("full page replay on 8 threads", banded_ms, 16.7, "ms");
        bench::NoteGoal("banded / sequential replay", banded_ms / sequential_ms, 0.2, "x");
    }
}
BENCHMARK(BM_FullPageReplay)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// One pointer-move step of the soft pen: stamps along 6 pixels at the widest stamp of a 9-pixel pen.
void BM_LiveSoftSegment(benchmark::State& state) {
    LoadResourcesOnce();
    board::SetPenColor(1);
    QImage ink(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    board::TOperationPoint from;
    from.X = 900;
    from.Y = 500;
    board::TOperationPoint to = from;
    to.X += 5;
    to.Y += 3;
    const double mean_ms = MeanMs(state, [&] {
        board::DrawStampLine(ink, from, to, 18);
        benchmark::DoNotOptimize(ink.constBits());
    });
    bench::NoteGoal("live soft-pen segment", mean_ms, 1, "ms");
}
BENCHMARK(BM_LiveSoftSegment)->Unit(benchmark::kMicrosecond);

// One pointer-move step of the hard pen, replayed as a two-point operation.
void BM_LiveHardSegment(benchmark::State& state) {
    LoadResourcesOnce();
    QImage ink(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    board::TOperation segment;
    segment.Kind = board::kHardPen;
    segment.Thickness = 9;
    board::TOperationPoint point;
    point.X = 900;
    point.Y = 500;
    segment.AppendPoint(point);
    point.X += 5;
    point.Y += 3;
    segment.AppendPoint(point);
    const QImage no_background;
    const double mean_ms = MeanMs(state, [&] {
        board::RenderOperation(no_background, ink, segment);
        benchmark::DoNotOptimize(ink.constBits());
    });
    bench::NoteGoal("live hard-pen segment", mean_ms, 1, "ms");
}
BENCHMARK(BM_LiveHardSegment)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithGoals(argc, argv);
}
