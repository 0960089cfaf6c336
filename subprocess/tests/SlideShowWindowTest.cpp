// The slide-show search and the page-turn key over the fake window system.
#include "subprocess/SlideShowWindow.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "platform/x11/Keys.h"
#include "subprocess/Delay.h"
#include "subprocess/SendKey.h"

namespace subprocess {
namespace {

using platform::x11::FakeWindowSystem;
using platform::x11::WindowId;
using platform::x11::WindowInfo;
using test::Window;
using Key = FakeWindowSystem::KeyRecord;

const std::string kPptShow = "PowerPoint 幻灯片放映 - x";
const std::string kWpsShow = "WPS演示 幻灯片放映 - [a]";

class SubProcessSlideShow : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetDelaySleep([] {});
    }
    void TearDown() override {
        SetDelaySleep({});
        ScreenTest::TearDown();
    }
};

TEST_F(SubProcessSlideShow, FindsOnlyShownTaskBarSlideShowsOfTheirClass) {
    struct Case {
        const char* what;
        WindowInfo window;
        bool found;
    };
    auto with = [](WindowInfo info, void (*change)(WindowInfo&)) {
        change(info);
        return info;
    };
    const std::string long_title = kPptShow + std::string(400, 'y');
    const Case cases[] = {
        {"PowerPoint show", Window("screenClass", kPptShow), true},
        {"PowerPoint title, other class", Window("PP12FrameClass", kPptShow), false},
        {"WPS show", Window("QWidget", kWpsShow), true},
        {"WPS title, other WPS class", Window("Qt5QWindowIcon", kWpsShow), false},
        {"WPS prefix without the bracket", Window("QWidget", "WPS演示 幻灯片放映 - a"), false},
        {"long title", Window("screenClass", long_title), true},
        {"empty title", Window("screenClass", ""), false},
        {"withdrawn", with(Window("screenClass", kPptShow), [](WindowInfo& w) { w.visible = false; }), false},
        {"minimised", with(Window("screenClass", kPptShow), [](WindowInfo& w) { w.minimized = true; }), true},
        {"tool window", with(Window("screenClass", kPptShow), [](WindowInfo& w) { w.tool_window = true; }), false},
        {"other desktop", with(Window("screenClass", kPptShow), [](WindowInfo& w) { w.cloaked = true; }), false},
    };
    for (const Case& c : cases) {
        const WindowId window = fake_->Add(c.window);
        EXPECT_EQ(FindSlideShowWindow(), c.found ? window : 0) << c.what;
        fake_->Remove(window);
    }
    EXPECT_EQ(FindSlideShowWindow(), 0u);
}

TEST_F(SubProcessSlideShow, TheUpperOfTwoShowsIsTaken) {
    fake_->Add(Window("QWidget", kWpsShow));
    const WindowId upper = fake_->Add(Window("screenClass", kPptShow));
    fake_->Add(Window("Other", "PowerPoint"));
    EXPECT_EQ(FindSlideShowWindow(), upper);
}

TEST_F(SubProcessSlideShow, KeysArePressedAndReleasedOnlyInTheActivatedWindow) {
    const WindowId page = fake_->Add(Window("FMTMainBrowserForm", "课堂"));
    fake_->Activate(page);
    const WindowId show = fake_->Add(Window("screenClass", kPptShow));
    SendKeyToWindow(show, platform::x11::VK_NEXT, 0);
    EXPECT_EQ(fake_->keys(), (std::vector<Key>{{platform::x11::VK_NEXT, true, show},
                                               {platform::x11::VK_NEXT, false, show}}));

    const WindowId gone = fake_->Add(Window("screenClass", kPptShow));
    fake_->Remove(gone);
    fake_->Activate(page);
    SendKeyToWindow(gone, platform::x11::VK_PRIOR, 0);
    SendKeyToWindow(0, platform::x11::VK_PRIOR, 0);
    EXPECT_EQ(fake_->keys().size(), 2u);
}

// A window manager on a busy machine: an activation shows only from the third look on, after the pause
// before the keys.
class LateActivation : public FakeWindowSystem {
  public:
    void Activate(WindowId window) override {
        before_ = FakeWindowSystem::ActiveWindow();
        stale_looks_ = 2;
        FakeWindowSystem::Activate(window);
    }
    WindowId ActiveWindow() override {
        if (stale_looks_ > 0) {
            --stale_looks_;
            return before_;
        }
        return FakeWindowSystem::ActiveWindow();
    }

  private:
    WindowId before_ = 0;
    int stale_looks_ = 0;
};

TEST_F(SubProcessSlideShow, AnActivationThatShowsAfterThePauseStillGetsTheKey) {
    auto late = std::make_unique<LateActivation>();
    LateActivation* fake = late.get();
    platform::x11::SetWindowSystem(std::move(late));
    const WindowId show = fake->Add(Window("screenClass", kPptShow));
    SendKeyToWindow(show, platform::x11::VK_NEXT, 0);
    EXPECT_EQ(fake->keys(), (std::vector<Key>{{platform::x11::VK_NEXT, true, show},
                                              {platform::x11::VK_NEXT, false, show}}));
}

TEST_F(SubProcessSlideShow, ASecondKeyIsReleasedAfterTheFirst) {
    const WindowId show = fake_->Add(Window("screenClass", kPptShow));
    SendKeyToWindow(show, platform::x11::VK_SHIFT, platform::x11::VK_F5);
    EXPECT_EQ(fake_->keys(), (std::vector<Key>{{platform::x11::VK_SHIFT, true, show},
                                               {platform::x11::VK_F5, true, show},
                                               {platform::x11::VK_SHIFT, false, show},
                                               {platform::x11::VK_F5, false, show}}));
}

}  // namespace
}  // namespace subprocess
