// Refreshing eight live thumbnails (four per teaching screen: 1920 x 1080 sources into 940 x 530
// destinations) whose sources all changed, against eight bare Render composites of the same sizes and
// filter, the floor. Goal: a refresh within 1.25 times the bare composites, both measured in the same run.
// Run it inside tools/headless-session.
#include <benchmark/benchmark.h>

#include <xcb/render.h>

#include <memory>
#include <vector>

#include "BenchGoals.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"
#include "platform/x11/x11_connection.h"

namespace {

using namespace platform::x11;

constexpr int COUNT = 8;
constexpr int SOURCE_WIDTH = 1920;
constexpr int SOURCE_HEIGHT = 1080;
constexpr int TILE_WIDTH = 940;
constexpr int TILE_HEIGHT = 530;

struct Scene {
    std::vector<std::unique_ptr<test_support::TestWindow>> sources;
    std::unique_ptr<test_support::TestWindow> destination;
    std::vector<ThumbnailId> thumbnails;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

Rect Tile(int i) {
    const int column = i % 2;
    const int row = (i / 2) % 2;
    const int screen = i / 4;
    const int left = screen * 1600 + column * 800;
    return Rect{left, row * 540, left + TILE_WIDTH, row * 540 + TILE_HEIGHT};
}

double bare_ns = 0;
double refresh_ns = 0;

xcb_render_pictformat_t FormatOf(const xcb_render_query_pict_formats_reply_t* formats, xcb_visualid_t visual) {
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats); s.rem > 0; xcb_render_pictscreen_next(&s)) {
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem > 0; xcb_render_pictdepth_next(&d)) {
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem > 0; xcb_render_pictvisual_next(&v)) {
                if (v.data->visual == visual) {
                    return v.data->format;
                }
            }
        }
    }
    return XCB_NONE;
}

void BM_BareComposites(benchmark::State& state) {
    xcb::Connection x;
    xcb_connection_t* c = x.c();
    xcb::Reply<xcb_render_query_version_reply_t> version(
        xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
    xcb::Reply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
    const xcb_render_pictformat_t format = FormatOf(formats.get(), x.screen().root_visual);
    const xcb_render_picture_t target = xcb_generate_id(c);
    xcb_render_create_picture(c, target, TheScene().destination->id(), format, 0, nullptr);
    std::vector<xcb_render_picture_t> sources;
    for (const auto& source : TheScene().sources) {
        const xcb_render_picture_t picture = xcb_generate_id(c);
        xcb_render_create_picture(c, picture, source->id(), format, 0, nullptr);
        const xcb_render_transform_t scale{static_cast<xcb_render_fixed_t>(65536.0 * SOURCE_WIDTH / TILE_WIDTH), 0, 0,
                                           0, static_cast<xcb_render_fixed_t>(65536.0 * SOURCE_HEIGHT / TILE_HEIGHT), 0,
                                           0, 0, 65536};
        xcb_render_set_picture_transform(c, picture, scale);
        static constexpr char FILTER[] = "bilinear";
        xcb_render_set_picture_filter(c, picture, sizeof(FILTER) - 1, FILTER, 0, nullptr);
        sources.push_back(picture);
    }
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            const Rect tile = Tile(i);
            xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, sources[static_cast<std::size_t>(i)], XCB_NONE, target, 0,
                                 0, 0, 0, static_cast<std::int16_t>(tile.left), static_cast<std::int16_t>(tile.top),
                                 TILE_WIDTH, TILE_HEIGHT);
        }
        xcb::Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        benchmark::DoNotOptimize(sync.get());
    }
}

void BM_ThumbnailRefresh(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        for (int i = 0; i < COUNT; ++i) {
            UpdateThumbnail(scene.thumbnails[static_cast<std::size_t>(i)],
                            ThumbnailProperties{Tile(i), std::nullopt, true, true});
        }
        // A round trip on the thumbnails' own connection: the server has drawn them all.
        benchmark::DoNotOptimize(ThumbnailSourceSize(scene.thumbnails.back()));
    }
}

class Recorder : public benchmark::ConsoleReporter {
  public:
    // Plain text: the goal lines after the table are read from the output.
    Recorder() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.benchmark_name().find("BareComposites") != std::string::npos) {
                bare_ns = run.GetAdjustedRealTime();
            } else if (run.benchmark_name().find("ThumbnailRefresh") != std::string::npos) {
                refresh_ns = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_BareComposites)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ThumbnailRefresh)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    Scene& scene = TheScene();
    test_support::TestWindowOptions destination;
    destination.width = 3200;
    destination.height = 1080;
    scene.destination = std::make_unique<test_support::TestWindow>(destination);
    scene.destination->Show();
    for (int i = 0; i < COUNT; ++i) {
        test_support::TestWindowOptions options;
        options.width = SOURCE_WIDTH;
        options.height = SOURCE_HEIGHT;
        options.colour = 0x204060u + static_cast<std::uint32_t>(i) * 0x101010u;
        options.right_colour = 0xFFFFFFu - options.colour;
        scene.sources.push_back(std::make_unique<test_support::TestWindow>(options));
        scene.sources.back()->Show();
        scene.thumbnails.push_back(RegisterThumbnail(scene.destination->id(), scene.sources.back()->id()));
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (bare_ns > 0) {
        const double ratio = refresh_ns / bare_ns;
        bench::NoteGoal("thumbnail refresh / bare composites", ratio, 1.25, "x");
    }
    for (ThumbnailId thumbnail : scene.thumbnails) {
        UnregisterThumbnail(thumbnail);
    }
    benchmark::Shutdown();
    bench::PrintGoals();
    return 0;
}
