// Captures, icons, activation, key presses and wheel scrolling over the fake window system.
#include <chrono>

#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "platform/x11/FakeWindowSystem.h"
#include "platform/x11/Keys.h"

namespace {

using namespace common;
using platform::x11::FakeWindowSystem;
using platform::x11::Image;
using platform::x11::Point;
using platform::x11::WindowInfo;

WindowInfo Window(const std::string& class_name, const std::string& title = {},
                  platform::x11::Rect geometry = {100, 50, 500, 350},
                  platform::x11::Rect frame = {99, 30, 501, 355}) {
    WindowInfo info;
    info.class_name = class_name;
    info.title = title;
    info.geometry = geometry;
    info.frame = frame;
    info.visible = true;
    return info;
}

Image Filled(int width, int height, std::uint32_t argb) {
    return Image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb)};
}

class WindowFunctions : public ::testing::Test {
  protected:
    void SetUp() override {
        auto fake = std::make_unique<FakeWindowSystem>();
        fake_ = fake.get();
        platform::x11::SetWindowSystem(std::move(fake));
    }
    void TearDown() override { platform::x11::SetWindowSystem(nullptr); }

    using Wheel = FakeWindowSystem::WheelRecord;
    using Key = FakeWindowSystem::KeyRecord;
    FakeWindowSystem* fake_ = nullptr;
};

TEST_F(WindowFunctions, CaptureIsFrameSizedWithTheWindowAtTheTopLeft) {
    const WindowId window = fake_->Add(Window("App"), 0, Filled(400, 300, 0xFF3366CC));
    const QImage picture = CaptureWindow(window);
    ASSERT_EQ(picture.size(), QSize(402, 325));
    EXPECT_EQ(picture.pixel(0, 0), 0xFF3366CCu);
    EXPECT_EQ(picture.pixel(399, 299), 0xFF3366CCu);
    EXPECT_EQ(picture.pixel(201, 162), 0xFF3366CCu);
    EXPECT_EQ(picture.pixel(400, 0), 0xFF000000u);  // beyond the window's own area: black
    EXPECT_EQ(picture.pixel(0, 300), 0xFF000000u);
    EXPECT_EQ(picture.pixel(401, 324), 0xFF000000u);
}

TEST_F(WindowFunctions, CaptureOfAWindowThatCannotBeReadIsBlack) {
    const WindowId window = fake_->Add(Window("App"));
    const QImage picture = CaptureWindow(window);
    ASSERT_EQ(picture.size(), QSize(402, 325));
    EXPECT_EQ(picture.pixel(201, 162), 0xFF000000u);
    EXPECT_TRUE(CaptureWindow(0).isNull());
    EXPECT_TRUE(CaptureWindow(window + 1000).isNull());
}

TEST_F(WindowFunctions, ScaledCaptureHasTheAskedSize) {
    const WindowId window =
        fake_->Add(Window("App", "", {0, 0, 400, 300}, {0, 0, 400, 300}), 0, Filled(400, 300, 0xFF12AB34));
    struct Case {
        int width;
        int height;
    };
    for (const Case& c : {Case{178, 100}, Case{400, 300}, Case{800, 100}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QImage picture = CaptureWindowScaled(window, c.width, c.height);
        ASSERT_EQ(picture.size(), QSize(c.width, c.height));
        EXPECT_EQ(picture.pixel(c.width / 2, c.height / 2), 0xFF12AB34u);
    }
    // Nothing to capture still gives the asked size, black.
    const QImage missing = CaptureWindowScaled(0, 178, 100);
    ASSERT_EQ(missing.size(), QSize(178, 100));
    EXPECT_EQ(missing.pixel(89, 50), 0xFF000000u);
    EXPECT_TRUE(CaptureWindowScaled(window, 0, 100).isNull());
}

TEST_F(WindowFunctions, ScaledCaptureAveragesTheWindowSmoothly) {
    // Left half black, right half white: the scaled middle column is a blend, not either colour.
    Image halves = Filled(400, 300, 0xFF000000);
    for (int row = 0; row < 300; ++row) {
        for (int column = 200; column < 400; ++column) {
            halves.pixels[static_cast<std::size_t>(row) * 400 + column] = 0xFFFFFFFF;
        }
    }
    const WindowId window = fake_->Add(Window("App", "", {0, 0, 400, 300}, {0, 0, 400, 300}), 0, halves);
    const QImage picture = CaptureWindowScaled(window, 3, 1);
    const int middle = qRed(picture.pixel(1, 0));
    EXPECT_GT(middle, 40);
    EXPECT_LT(middle, 215);
}

TEST_F(WindowFunctions, IconBecomesABitmapAndNoIconGivesNull) {
    const Image icon{2, 1, {0x80FF0000, 0xFF00FF00}};
    const QImage bitmap = IconToBitmap(icon);
    ASSERT_EQ(bitmap.size(), QSize(2, 1));
    EXPECT_EQ(bitmap.pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(bitmap.pixel(1, 0), 0xFF00FF00u);
    EXPECT_TRUE(IconToBitmap(Image{}).isNull());
    const WindowId window = fake_->Add(Window("App"), 0, {}, icon);
    EXPECT_EQ(IconToBitmap(platform::x11::WindowIcon(window)).size(), QSize(2, 1));
}

TEST_F(WindowFunctions, ForceForegroundActivatesTheWindow) {
    const WindowId window = fake_->Add(Window("App"));
    ForceForeground(window);
    EXPECT_EQ(fake_->activations(), std::vector<WindowId>{window});
    EXPECT_EQ(platform::x11::ActiveWindow(), window);
}

TEST_F(WindowFunctions, SendKeyPressesOneKeyIntoTheActivatedWindow) {
    const WindowId other = fake_->Add(Window("Other"));
    fake_->Activate(other);
    const WindowId show = fake_->Add(Window("screenClass", "PowerPoint 幻灯片放映 - [a.pptx]"));
    const auto start = std::chrono::steady_clock::now();
    SendKeyToWindow(show, platform::x11::VK_NEXT, 0);
    // The Part's pauses: four and two steps of 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(fake_->activations().back(), show);
    EXPECT_EQ(fake_->keys(), (std::vector<Key>{{platform::x11::VK_NEXT, true, show},
                                               {platform::x11::VK_NEXT, false, show}}));
}

TEST_F(WindowFunctions, SendKeyWithASecondKeyReleasesInReverseOrder) {
    const WindowId show = fake_->Add(Window("screenClass"));
    SendKeyToWindow(show, platform::x11::VK_SHIFT, platform::x11::VK_F5);
    EXPECT_EQ(fake_->keys(), (std::vector<Key>{{platform::x11::VK_SHIFT, true, show},
                                               {platform::x11::VK_F5, true, show},
                                               {platform::x11::VK_F5, false, show},
                                               {platform::x11::VK_SHIFT, false, show}}));
}

TEST_F(WindowFunctions, SendKeyPressesNothingWhenTheWindowDidNotBecomeActive) {
    const WindowId other = fake_->Add(Window("Other"));
    fake_->Activate(other);
    const WindowId gone = fake_->Add(Window("screenClass"));
    fake_->Remove(gone);
    SendKeyToWindow(gone, platform::x11::VK_NEXT, 0);
    SendKeyToWindow(0, platform::x11::VK_NEXT, 0);
    EXPECT_TRUE(fake_->keys().empty());
}

// A window manager on a busy machine: an activation shows only a while after it was asked, here after the
// pause before the keys.
class LateActivation : public FakeWindowSystem {
  public:
    static constexpr auto LATE = std::chrono::milliseconds(400);
    void Activate(WindowId window) override {
        before_ = FakeWindowSystem::ActiveWindow();
        shown_from_ = std::chrono::steady_clock::now() + LATE;
        FakeWindowSystem::Activate(window);
    }
    WindowId ActiveWindow() override {
        return std::chrono::steady_clock::now() < shown_from_ ? before_ : FakeWindowSystem::ActiveWindow();
    }

  private:
    WindowId before_ = 0;
    std::chrono::steady_clock::time_point shown_from_;
};

TEST_F(WindowFunctions, SendKeyWaitsForAnActivationThatShowsAfterThePause) {
    auto late = std::make_unique<LateActivation>();
    LateActivation* fake = late.get();
    platform::x11::SetWindowSystem(std::move(late));
    const WindowId other = fake->Add(Window("Other"));
    fake->FakeWindowSystem::Activate(other);
    const WindowId show = fake->Add(Window("screenClass", "PowerPoint 幻灯片放映 - [a.pptx]"));
    SendKeyToWindow(show, platform::x11::VK_NEXT, 0);
    EXPECT_EQ(fake->keys(), (std::vector<Key>{{platform::x11::VK_NEXT, true, show},
                                              {platform::x11::VK_NEXT, false, show}}));
}

TEST_F(WindowFunctions, ChromeScrollSendsOneNotchPerStartedHundredTwenty) {
    const WindowId browser = fake_->Add(Window("Chrome_WidgetWin_1"));
    fake_->Add(Window("Chrome_RenderWidgetHostHWND"), browser);
    const Point centre{300, 192};  // of the frame (99, 30, 501, 355)
    struct Case {
        int delta;
        std::vector<Wheel> wheels;
    };
    const Case cases[] = {
        {-240, {{browser, -120, centre}, {browser, -120, centre}}},
        {120, {{browser, 120, centre}}},
        {121, {{browser, 120, centre}, {browser, 120, centre}}},
        {-1, {{browser, -120, centre}}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const std::size_t before = fake_->wheels().size();
        ScrollChromeDoc(browser, c.delta);
        const std::vector<Wheel> all = fake_->wheels();
        EXPECT_EQ(std::vector<Wheel>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.wheels);
    }
    // Without the render child nothing is sent.
    const WindowId plain = fake_->Add(Window("Chrome_WidgetWin_1"));
    const std::size_t before = fake_->wheels().size();
    ScrollChromeDoc(plain, -240);
    EXPECT_EQ(fake_->wheels().size(), before);
}

TEST_F(WindowFunctions, WordScrollGoesToThePagePaneAtItsCentre) {
    const WindowId word = fake_->Add(Window("OpusApp", "a.docx - Word"));
    const WindowId f = fake_->Add(Window("_WwF"), word);
    const WindowId b = fake_->Add(Window("_WwB"), f);
    const WindowId g = fake_->Add(Window("_WwG", "", {10, 20, 810, 620}, {10, 20, 810, 620}), b);
    ScrollWordDoc(word, -360);
    EXPECT_EQ(fake_->wheels(), (std::vector<Wheel>{{g, -360, Point{400, 300}}}));
}

TEST_F(WindowFunctions, WordScrollWithAMissingLinkDoesNothing) {
    // A top-level "_WwB" must not stand in for the missing child.
    const WindowId decoy_b = fake_->Add(Window("_WwB"));
    fake_->Add(Window("_WwG"), decoy_b);
    const WindowId word = fake_->Add(Window("OpusApp"));
    fake_->Add(Window("_WwF"), word);
    ScrollWordDoc(word, 120);
    ScrollWordDoc(0, 120);
    EXPECT_TRUE(fake_->wheels().empty());
}

TEST_F(WindowFunctions, PptScrollFollowsTheChainToTheTitledDocument) {
    const WindowId ppt = fake_->Add(Window("PPTFrameClass", "a.pptx - PowerPoint"));
    const WindowId p12 = fake_->Add(Window("PP12FrameClass"), ppt);
    const WindowId p12b = fake_->Add(Window("PP12FrameClass"), p12);
    const WindowId p11 = fake_->Add(Window("PP11FrameClass"), p12b);
    const WindowId mdi = fake_->Add(Window("MDIClient"), p11);
    const WindowId doc_a = fake_->Add(Window("mdiClass", "a.pptx"), mdi);
    fake_->Add(Window("mdiClass", "b.pptx"), mdi);
    ScrollPptDoc(ppt, "a.pptx", TPoint{640, 360}, -120);
    EXPECT_EQ(fake_->wheels(), (std::vector<Wheel>{{doc_a, -120, Point{640, 360}}}));
}

TEST_F(WindowFunctions, PptScrollStopsAtTheFirstMissingLink) {
    // Top-level windows that would complete the chain if a missing link searched among them.
    const WindowId decoy_p11 = fake_->Add(Window("PP11FrameClass"));
    const WindowId decoy_mdi = fake_->Add(Window("MDIClient"), decoy_p11);
    fake_->Add(Window("mdiClass", "a.pptx"), decoy_mdi);
    const WindowId ppt = fake_->Add(Window("PPTFrameClass"));
    const WindowId p12 = fake_->Add(Window("PP12FrameClass"), ppt);
    fake_->Add(Window("PP12FrameClass"), p12);  // no PP11FrameClass below it
    ScrollPptDoc(ppt, "a.pptx", TPoint{1, 2}, 120);
    ScrollPptDoc(0, "a.pptx", TPoint{1, 2}, 120);
    EXPECT_TRUE(fake_->wheels().empty());
}

TEST_F(WindowFunctions, PptScrollWithoutADocumentOfThatTitleDoesNothing) {
    const WindowId ppt = fake_->Add(Window("PPTFrameClass"));
    WindowId parent = ppt;
    for (const char* class_name : {"PP12FrameClass", "PP12FrameClass", "PP11FrameClass", "MDIClient"}) {
        parent = fake_->Add(Window(class_name), parent);
    }
    fake_->Add(Window("mdiClass", "b.pptx"), parent);
    ScrollPptDoc(ppt, "a.pptx", TPoint{1, 2}, 120);
    EXPECT_TRUE(fake_->wheels().empty());
}

TEST_F(WindowFunctions, WheelAtAPointAndAtTheWindowCentre) {
    const WindowId window = fake_->Add(Window("App"));
    EXPECT_TRUE(SendMouseWheel(window, 240, TPoint{5, 6}));
    PostMouseWheel(window, -120);
    EXPECT_EQ(fake_->wheels(),
              (std::vector<Wheel>{{window, 240, Point{5, 6}}, {window, -120, Point{300, 192}}}));
    fake_->RefuseWheel(window);
    EXPECT_FALSE(SendMouseWheel(window, 120, TPoint{}));
    EXPECT_FALSE(SendMouseWheel(window + 1000, 120, TPoint{}));
    PostMouseWheel(0, 120);
    EXPECT_EQ(fake_->wheels().size(), 2u);
}

}  // namespace
