// The look-ups of the layer over the fake window system.
#include "platform/x11/Windows.h"

#include <gtest/gtest.h>

#include "platform/x11/FakeWindowSystem.h"

namespace {

using namespace platform::x11;

WindowInfo Window(const std::string& class_name, const std::string& title, bool visible = true) {
    WindowInfo info;
    info.class_name = class_name;
    info.title = title;
    info.visible = visible;
    return info;
}

class WindowLookups : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeWindowSystem>();
        fake_ = fake.get();
        SetWindowSystem(std::move(fake));
    }
    void TearDown() override { SetWindowSystem(nullptr); }

    FakeWindowSystem* fake_ = nullptr;
};

TEST_F(WindowLookups, FindWindowMatchesClassAndTitleTopmostFirst) {
    const WindowId lower_player = fake_->Add(Window("SDL_app", "Lumora"));
    const WindowId other = fake_->Add(Window("SDL_app", "Other"));
    const WindowId upper_player = fake_->Add(Window("SDL_app", "Lumora"));
    const WindowId form = fake_->Add(Window("FMTSkyloForm", "SkyloForm"));
    EXPECT_EQ(FindWindow("SDL_app", "Lumora"), upper_player);
    EXPECT_EQ(FindWindow("SDL_app", "Other"), other);
    EXPECT_EQ(FindWindow("SDL_app", ""), upper_player);  // an empty text matches any
    EXPECT_EQ(FindWindow("", "SkyloForm"), form);
    EXPECT_EQ(FindWindow("", ""), form);
    EXPECT_EQ(FindWindow("SDL_app", "lumora"), 0u);  // exact, case-sensitive
    EXPECT_EQ(FindWindow("Missing", ""), 0u);
    fake_->Remove(upper_player);
    EXPECT_EQ(FindWindow("SDL_app", "Lumora"), lower_player);
}

TEST_F(WindowLookups, PlayerWindowTestFollowsVisibilityAndExistence) {
    EXPECT_FALSE(IsVisibleWindowOf("SDL_app", "Lumora"));
    const WindowId player = fake_->Add(Window("SDL_app", "Lumora", false));
    EXPECT_TRUE(IsWindow(player));
    EXPECT_FALSE(IsVisibleWindowOf("SDL_app", "Lumora"));
    fake_->SetVisible(player, true);
    EXPECT_TRUE(IsVisibleWindowOf("SDL_app", "Lumora"));
    fake_->SetTitle(player, "Lumora 2");
    EXPECT_FALSE(IsVisibleWindowOf("SDL_app", "Lumora"));
    fake_->Remove(player);
    EXPECT_FALSE(IsWindow(player));
    EXPECT_FALSE(IsWindowVisible(player));
    EXPECT_FALSE(IsWindow(0));
}

TEST_F(WindowLookups, ChildLookupsSearchOneLevelAndTopLevelForNoParent) {
    const WindowId main = fake_->Add(Window("OpusApp", "doc - Word"));
    const WindowId frame = fake_->Add(Window("_WwF", ""), main);
    const WindowId pane = fake_->Add(Window("_WwB", ""), frame);
    const WindowId doc_a = fake_->Add(Window("mdiClass", "a.pptx"), main);
    const WindowId doc_b = fake_->Add(Window("mdiClass", "b.pptx"), main);
    EXPECT_EQ(FindChildWindow(main, "_WwF"), frame);
    EXPECT_EQ(FindChildWindow(frame, "_WwB"), pane);
    EXPECT_EQ(FindChildWindow(main, "_WwB"), 0u);  // grandchildren are not children
    EXPECT_EQ(FindChildWindow(main, "mdiClass"), doc_b);
    EXPECT_EQ(FindChildWindow(main, "mdiClass", std::string("a.pptx")), doc_a);
    EXPECT_EQ(FindChildWindow(main, "mdiClass", std::string("")), 0u);  // a given empty title must match
    EXPECT_EQ(FindChildWindow(0, "OpusApp"), main);
    EXPECT_EQ(FindChildWindow(0, "_WwF"), 0u);
    fake_->Remove(main);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(pane));
}

TEST_F(WindowLookups, NoWindowIsNeverActivatedCapturedOrScrolled) {
    ActivateWindow(0);
    EXPECT_TRUE(fake_->activations().empty());
    EXPECT_TRUE(CaptureWindow(0).empty());
    EXPECT_TRUE(WindowIcon(0).empty());
    EXPECT_FALSE(SendWheel(0, 120, Point{}));
    EXPECT_TRUE(fake_->wheels().empty());
}

TEST_F(WindowLookups, FakeThumbnailsRecordTheirCallsAndAnswerScriptedSizes) {
    WindowInfo source_info = Window("PPTFrameClass", "Slides");
    source_info.geometry = Rect{0, 0, 1920, 1080};
    const WindowId source = fake_->Add(source_info);
    const WindowId other = fake_->Add(source_info);
    fake_->SetThumbnailSourceSize(other, Size{800, 600});
    constexpr WindowId kOurs = 0x7000001;
    const ThumbnailId first = RegisterThumbnail(kOurs, source);
    const ThumbnailId second = RegisterThumbnail(kOurs, other);
    EXPECT_EQ(RegisterThumbnail(kOurs, 0x7FFFFF), 0u);  // no such source
    EXPECT_EQ(ThumbnailSourceSize(first), (Size{1920, 1080}));
    EXPECT_EQ(ThumbnailSourceSize(second), (Size{800, 600}));
    const ThumbnailProperties shown{Rect{0, 0, 940, 530}, std::nullopt, true, true};
    EXPECT_TRUE(UpdateThumbnail(first, shown));
    UnregisterThumbnail(first);
    EXPECT_FALSE(UpdateThumbnail(first, shown));
    EXPECT_EQ(ThumbnailSourceSize(first), std::nullopt);
    const std::vector<FakeWindowSystem::ThumbnailRecord> records = fake_->thumbnails();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].source, source);
    EXPECT_EQ(records[0].destination, kOurs);
    EXPECT_EQ(records[0].updates, std::vector<ThumbnailProperties>{shown});
    EXPECT_FALSE(records[0].registered);
    EXPECT_TRUE(records[1].registered);
}

TEST_F(WindowLookups, FakeRecordsClicksPostedKeysAndScreenCaptures) {
    const WindowId show = fake_->Add(Window("screenClass", "PowerPoint"));
    fake_->SetPointer(Point{5, 6});
    fake_->SetScreenColour(0xFF102030);
    EXPECT_TRUE(ClickAt(Point{100, 200}));
    EXPECT_EQ(PointerPosition(), (Point{5, 6}));
    EXPECT_TRUE(PostKey(show, 0x25, true));
    EXPECT_FALSE(PostKey(0x7FFFFF, 0x25, true));
    const Image image = CaptureScreenArea(Rect{10, 10, 50, 30});
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(image.pixels.front(), 0xFF102030u);
    EXPECT_EQ(fake_->clicks(), std::vector<Point>{(Point{100, 200})});
    EXPECT_EQ(fake_->posted_keys(),
              std::vector<FakeWindowSystem::PostedKeyRecord>{(FakeWindowSystem::PostedKeyRecord{show, 0x25, true})});
    EXPECT_EQ(fake_->screen_captures(), std::vector<Rect>{(Rect{10, 10, 50, 30})});
}

}  // namespace
