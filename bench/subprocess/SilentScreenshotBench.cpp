// A silent screenshot of an unchanged 1920 x 1080 screen against one of a changed screen, in one run, over
// a screen held in memory (the capture itself is the same for both). Goal: the unchanged call costs at most
// 0.7 times the changed one, which also encodes and returns a JPEG.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <chrono>
#include <memory>

#include "BenchGoals.h"
#include "platform/x11/FakeWindowSystem.h"
#include "room/DisplayList.h"
#include "subprocess/Screenshot.h"

namespace {

class ScreenWindowSystem : public platform::x11::FakeWindowSystem {
  public:
    platform::x11::Image CaptureScreenArea(const platform::x11::Rect&) override { return screen; }
    platform::x11::Image screen;
};

ScreenWindowSystem* Screen = nullptr;
double unchanged_ns = 0;
double changed_ns = 0;

// A photo-like pattern, so the JPEG has real work; shift moves it, changing the hash.
platform::x11::Image Pattern(int shift) {
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(picture.rect(), gradient);
    for (int i = 0; i < 40; ++i)
        painter.fillRect((i * 97 + shift) % 1920, (i * 53) % 1080, 120, 80, QColor::fromHsv((i * 37) % 360, 200, 220));
    painter.end();
    platform::x11::Image image{1920, 1080, {}};
    image.pixels.reserve(1920u * 1080u);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            image.pixels.push_back(picture.pixel(x, y));
    return image;
}

// Real time per call of the loop.
template <typename Call>
double NsPerCall(benchmark::State& state, Call call) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        call();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void NoteRatio() {
    if (unchanged_ns > 0 && changed_ns > 0)
        bench::NoteGoal("silent screenshot unchanged / changed", unchanged_ns / changed_ns, 0.7, "x");
}

void BM_SilentUnchanged(benchmark::State& state) {
    Screen->screen = Pattern(0);
    subprocess::SilentScreenshot();
    unchanged_ns = NsPerCall(state, [] { benchmark::DoNotOptimize(subprocess::SilentScreenshot()); });
    NoteRatio();
}

void BM_SilentChanged(benchmark::State& state) {
    const platform::x11::Image screens[2] = {Pattern(0), Pattern(960)};
    int next = 0;
    changed_ns = NsPerCall(state, [&] {
        Screen->screen = screens[next];
        next ^= 1;
        benchmark::DoNotOptimize(subprocess::SilentScreenshot());
    });
    NoteRatio();
}

}  // namespace

BENCHMARK(BM_SilentUnchanged)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SilentChanged)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    auto fake = std::make_unique<ScreenWindowSystem>();
    Screen = fake.get();
    platform::x11::SetWindowSystem(std::move(fake));
    room::TNvDisplay primary;
    primary.IsPrimary = true;
    primary.Bounds = {0, 0, 1920, 1080};
    room::Displays = {&primary};
    return bench::RunWithGoals(argc, argv);
}
