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

}  // namespace
