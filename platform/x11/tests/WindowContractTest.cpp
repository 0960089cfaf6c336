// One set of window-layer cases, run against the fake window system and, in the headless session, against
// X11 with real test windows, so the fake the logic tests stand on behaves as X11 does.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "platform/x11/FakeWindowSystem.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;
using test_support::Eventually;
using test_support::TestWindow;
using test_support::TestWindowOptions;

// Where the windows of a case live.
class Desktop {
  public:
    virtual ~Desktop() = default;
    // A shown window made from the options; 0 when it could not be made.
    virtual WindowId Make(const TestWindowOptions& options) = 0;
    virtual bool Iconify(WindowId window) = 0;
    virtual int DeleteRequests(WindowId window) = 0;
};

class FakeDesktop : public Desktop {
  public:
    FakeDesktop() {
        auto fake = std::make_unique<FakeWindowSystem>();
        fake_ = fake.get();
        SetWindowSystem(std::move(fake));
    }
    ~FakeDesktop() override { SetWindowSystem(nullptr); }

    WindowId Make(const TestWindowOptions& o) override {
        const auto has = [&o](const char* state) {
            return std::find(o.states.begin(), o.states.end(), state) != o.states.end();
        };
        WindowInfo info;
        info.class_name = o.class_name;
        info.instance_name = o.instance_name;
        info.title = o.title;
        info.geometry = Rect{101, 120, 101 + o.width, 120 + o.height};
        info.frame = Rect{100, 100, 102 + o.width, 121 + o.height};
        info.visible = true;
        info.maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
        info.topmost = has("_NET_WM_STATE_ABOVE");
        info.tool_window = o.skip_taskbar || (!o.window_type.empty() && o.window_type != "_NET_WM_WINDOW_TYPE_NORMAL" &&
                                              o.window_type != "_NET_WM_WINDOW_TYPE_DIALOG");
        info.dock = o.window_type == "_NET_WM_WINDOW_TYPE_DOCK";
        info.cloaked = o.desktop && *o.desktop != 0 && *o.desktop != 0xFFFFFFFF;
        info.owner = o.transient_for;
        Image icon;
        if (o.hints_icon) {
            icon = Image{16, 16, std::vector<std::uint32_t>(256, 0xFF000000u | *o.hints_icon)};
        }
        return fake_->Add(info, o.parent, {}, icon);
    }
    bool Iconify(WindowId window) override {
        fake_->Update(window, [](WindowInfo& info) { info.minimized = true; });
        return true;
    }
    int DeleteRequests(WindowId window) override {
        const std::vector<WindowId> closes = fake_->close_requests();
        return static_cast<int>(std::count(closes.begin(), closes.end(), window));
    }

  private:
    FakeWindowSystem* fake_ = nullptr;
};

class X11Desktop : public Desktop {
  public:
    WindowId Make(const TestWindowOptions& options) override {
        auto window = std::make_unique<TestWindow>(options);
        if (!window->Show()) {
            return 0;
        }
        const WindowId id = window->id();
        windows_[id] = std::move(window);
        return id;
    }
    bool Iconify(WindowId window) override { return windows_.at(window)->Iconify(); }
    int DeleteRequests(WindowId window) override { return windows_.at(window)->Collect(0).delete_requests; }

  private:
    std::map<WindowId, std::unique_ptr<TestWindow>> windows_;
};

class WindowContract : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!GetParam()) {
            desktop_ = std::make_unique<FakeDesktop>();
            return;
        }
        if (!test_support::InHeadlessSession()) {
            GTEST_SKIP() << "runs only inside tools/headless-session";
        }
        desktop_ = std::make_unique<X11Desktop>();
    }

    WindowId Make(const TestWindowOptions& options = {}) {
        const WindowId id = desktop_->Make(options);
        EXPECT_NE(id, 0u);
        return id;
    }

    static int Position(WindowId window) {
        const std::vector<WindowId> order = TopLevelWindows();
        const auto it = std::find(order.begin(), order.end(), window);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }

    static Point Centre(WindowId window) {
        const Rect frame = Describe(window).value().frame;
        return Point{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    }

    std::unique_ptr<Desktop> desktop_;
};

TEST_P(WindowContract, StatesAreToldApart) {
    const WindowId owner = Make();
    struct Case {
        const char* name;
        TestWindowOptions options;
        bool tool = false;
        bool cloaked = false;
        bool maximized = false;
        bool topmost = false;
        bool owned = false;
    };
    std::vector<Case> cases(9);
    cases[0].name = "normal";
    cases[1].name = "utility";
    cases[1].options.window_type = "_NET_WM_WINDOW_TYPE_UTILITY";
    cases[1].tool = true;
    cases[2].name = "dialog";
    cases[2].options.window_type = "_NET_WM_WINDOW_TYPE_DIALOG";
    cases[3].name = "skip taskbar";
    cases[3].options.skip_taskbar = true;
    cases[3].tool = true;
    cases[4].name = "other desktop";
    cases[4].options.desktop = 1;
    cases[4].cloaked = true;
    cases[5].name = "all desktops";
    cases[5].options.desktop = 0xFFFFFFFF;
    cases[6].name = "maximised";
    cases[6].options.states = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
    cases[6].maximized = true;
    cases[7].name = "topmost";
    cases[7].options.states = {"_NET_WM_STATE_ABOVE"};
    cases[7].topmost = true;
    cases[8].name = "owned";
    cases[8].options.transient_for = owner;
    cases[8].owned = true;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.options.title = c.name;
        const WindowId window = Make(c.options);
        const std::optional<WindowInfo> info = Describe(window);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->tool_window, c.tool);
        EXPECT_EQ(info->cloaked, c.cloaked);
        EXPECT_EQ(info->maximized, c.maximized);
        EXPECT_EQ(info->topmost, c.topmost);
        EXPECT_EQ(info->owner, c.owned ? owner : 0u);
        EXPECT_TRUE(info->visible);
        EXPECT_FALSE(info->dock);
    }
}

TEST_P(WindowContract, WindowAtAPointAndTheTopLevelOfAChild) {
    const WindowId window = Make();
    EXPECT_EQ(WindowAt(Centre(window)), window);
    TestWindowOptions child_options;
    child_options.parent = window;
    child_options.width = 20;
    child_options.height = 20;
    const WindowId child = Make(child_options);
    EXPECT_EQ(TopLevelOf(child), window);
    EXPECT_EQ(TopLevelOf(window), window);
    EXPECT_EQ(TopLevelOf(0x7FFFFFF), 0u);
}

TEST_P(WindowContract, MoveAndSizeToAFrameReadBackEqual) {
    const WindowId window = Make();
    const Rect target{210, 160, 730, 540};
    ASSERT_TRUE(PlaceWindow(window, Placement{target, Stacking::Unchanged, false, true}));
    const WindowInfo info = Describe(window).value();
    EXPECT_EQ(info.frame, target);
    EXPECT_LE(info.frame.left, info.geometry.left);
    EXPECT_GE(info.frame.bottom, info.geometry.bottom);
    EXPECT_FALSE(PlaceWindow(0x7FFFFFF, Placement{target}));
}

TEST_P(WindowContract, TopBottomAndTopmostShowInTheOrder) {
    const WindowId a = Make();
    const WindowId b = Make();
    ASSERT_LT(Position(b), Position(a));
    ASSERT_TRUE(PlaceWindow(a, Placement{std::nullopt, Stacking::Top, false, true}));
    EXPECT_LT(Position(a), Position(b));
    ASSERT_TRUE(PlaceWindow(a, Placement{std::nullopt, Stacking::Bottom, false, true}));
    EXPECT_GT(Position(a), Position(b));
    ASSERT_TRUE(PlaceWindow(a, Placement{std::nullopt, Stacking::Topmost, false, true}));
    EXPECT_TRUE(Describe(a)->topmost);
    const WindowId c = Make();
    EXPECT_LT(Position(a), Position(c));  // a newer normal window stays below the topmost one
    ASSERT_TRUE(PlaceWindow(a, Placement{std::nullopt, Stacking::Bottom, false, true}));
    EXPECT_FALSE(Describe(a)->topmost);
    EXPECT_GT(Position(a), Position(c));
}

TEST_P(WindowContract, MinimisedIsVisibleAndViewableAgainAfterRestore) {
    const WindowId window = Make();
    const Point centre = Centre(window);
    ASSERT_TRUE(desktop_->Iconify(window));
    EXPECT_TRUE(Eventually([&] { return Describe(window)->minimized; }));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(WindowAt(centre), window);
    RestoreWindow(window);
    EXPECT_TRUE(Eventually([&] { return !Describe(window)->minimized && WindowAt(centre) == window; }));
}

TEST_P(WindowContract, MaximisedIsRestored) {
    TestWindowOptions options;
    options.states = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
    const WindowId window = Make(options);
    ASSERT_TRUE(Describe(window)->maximized);
    RestoreWindow(window);
    EXPECT_TRUE(Eventually([&] { return !Describe(window)->maximized; }));
}

TEST_P(WindowContract, CloseRequestArrivesAsDeleteWindow) {
    const WindowId window = Make();
    CloseWindow(window);
    EXPECT_TRUE(Eventually([&] { return desktop_->DeleteRequests(window) == 1; }));
    EXPECT_TRUE(IsWindow(window));  // asked, not destroyed
}

TEST_P(WindowContract, HideAndShow) {
    const WindowId window = Make();
    HideWindow(window);
    EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(window); }));
    ShowWindow(window);
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(window) && WindowAt(Centre(window)) == window; }));
}

TEST_P(WindowContract, IconFromWmHintsAlone) {
    TestWindowOptions options;
    options.hints_icon = 0x20C040;
    const Image icon = WindowIcon(Make(options));
    ASSERT_EQ(icon.width, 16);
    ASSERT_EQ(icon.height, 16);
    EXPECT_EQ(icon.pixels[0], 0xFF20C040u);
    EXPECT_EQ(icon.pixels.back(), 0xFF20C040u);
}

INSTANTIATE_TEST_SUITE_P(Systems, WindowContract, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "X11" : "Fake"; });

}  // namespace
