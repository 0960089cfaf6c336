// The class tool bar on the room form, offscreen: a recording page window, ticks fired by hand, the mouse
// scripted, the stacking order of a fake window system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <algorithm>
#include <fstream>

#include "RecordingEndpoint.h"
#include "RecordingPage.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "ShapeRecorder.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/FakeWindowSystem.h"
#include "room/BarItem.h"
#include "room/BarRect.h"
#include "room/DisplayList.h"
#include "room/LessonState.h"
#include "room/PageWindow.h"
#include "room/RoomCommands.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {
namespace {

class ToolBar : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::displays::UseFakeMonitors({platform::displays::MonitorAt("TEACH1", 0, 1920, 1080, true, 96)});
        EnumDisplays();
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        ClassroomPage = &page_;
        AppStatus = 0;
        InClass = false;
        SlideShowFound = false;
        LiveStatus = 0;
        RecordStatus = 0;
    }
    void TearDown() override {
        form_.reset();
        ClassroomPage = nullptr;
        platform::x11::SetWindowSystem(nullptr);
        adapter_.reset();
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
        InClass = false;
        AppStatus = 0;
    }
    void Open(const char* extra = "") {
        std::ofstream(folder_ / "Sys.bin") << R"(<?xml version="1.0"?><qor3 title="" host="http://srv/" )"
                                           << extra << R"( school="0" roomId="1" marginRight="0" marginBottom="0"/>)";
        form_ = std::make_unique<TRoomMainForm>();
        form_->Timer1.DriveByHand();
        form_->DragTimer.DriveByHand();
        form_->CursorPos = [this] { return cursor_; };
        form_->LeftButtonDown = [this] { return button_; };
        form_->show();
    }
    void StartLesson() {
        AppStatus = 2;
        InClass = true;
    }
    // The floating bar of a running lesson.
    void Float() {
        StartLesson();
        form_->SetDockMode(1);
        ASSERT_EQ(form_->BarRect->parentWidget(), form_->BkgRect);
    }
    // Press on an item, the mouse moves through the points, one sampler tick each, and the button goes up.
    void Drag(int tag, const std::vector<QPoint>& path) {
        cursor_ = path.front();
        button_ = true;
        form_->SigninLayoutMouseDown(tag);
        for (const QPoint& point : path) {
            cursor_ = point;
            form_->DragTimer.Elapse();
        }
        button_ = false;
        form_->DragTimer.Elapse();
        if (tag == 9)
            form_->DownLayoutClick(tag);
        else
            form_->SigninLayoutClick(tag);
        form_->SigninLayoutMouseUp(tag);
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::RecordingEndpoint skylo_{"FMTSkyloForm", "SkyloForm"};
    ScratchFolder folder_{"room-tool-bar"};
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    RecordingPage page_;
    std::unique_ptr<TRoomMainForm> form_;
    QPoint cursor_;
    bool button_ = false;
};

TEST_F(ToolBar, DockModesSetPageFrameParentLogoAndSelection) {
    Open();
    struct Case {
        int mode;
        bool in_class;
        bool page_shown;
        bool frame_shown;
        bool docked;
        int selected_after;
    };
    const Case cases[] = {
        {0, false, false, false, false, 3}, {0, true, false, false, false, 3}, {1, false, false, false, false, 3},
        {1, true, false, true, false, 0},   {2, true, true, false, true, 3},   {2, false, true, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lesson " << c.in_class);
        InClass = c.in_class;
        form_->SelectedItem = 3;
        form_->SetDockMode(c.mode);
        EXPECT_EQ(form_->DockMode, c.mode);
        EXPECT_EQ(page_.shown, c.page_shown);
        EXPECT_EQ(!form_->BkgRect->isHidden(), c.frame_shown);
        EXPECT_EQ(form_->BarRect->parentWidget(), c.docked ? &page_.strip : form_->BkgRect);
        EXPECT_EQ(!form_->LogoImage->isHidden(), c.docked);
        EXPECT_EQ(!form_->BarItems[8]->isHidden(), !c.docked);
        EXPECT_EQ(form_->SelectedItem, c.selected_after);
    }
    // Docked, the bar fills the strip and the logo sits at its bottom left.
    form_->SetDockMode(2);
    EXPECT_EQ(form_->BarRect->size(), page_.strip.size());
    EXPECT_EQ(form_->LogoImage->geometry(), QRect(0, 640, 60, 60));
}

TEST_F(ToolBar, TheFrameStartsAtTheRightEdgeCentredAndNothingShowsBeforeTheFirstTick) {
    Open();
    EXPECT_EQ(form_->DockMode, 0);
    EXPECT_TRUE(form_->BkgRect->isHidden());
    EXPECT_FALSE(page_.shown);
    EXPECT_EQ(form_->BkgRect->geometry(), QRect(1920 - 60, (1040 - 510) / 2, 60, 510));
    EXPECT_TRUE(form_->Timer1.Enabled());
    const QRect items[] = {{0, 0, 60, 60}, {0, 420, 60, 60}, {0, 480, 60, 30}};
    EXPECT_EQ(form_->BarItems[0]->geometry(), items[0]);
    EXPECT_EQ(form_->BarItems[7]->geometry(), items[1]);
    EXPECT_EQ(form_->BarItems[8]->geometry(), items[2]);
}

TEST_F(ToolBar, TheFirstTickDocksUnlessAHostRunsWithoutAutoEnter) {
    struct Case {
        const char* host_class;
        const char* settings;
        bool docked;
    };
    const Case cases[] = {{nullptr, "", true},
                          {"FMTNavMainForm", R"(isAutoEnter="true")", true},
                          {"FMTKvMainForm", R"(isAutoEnter="true")", true},
                          {"FMTNavMainForm", R"(isAutoEnter="false")", false},
                          {"FMTKvMainForm", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::optional<suite_test::RecordingEndpoint> host;
        if (c.host_class)
            host.emplace(c.host_class, "host");
        page_.shown = false;
        Open(c.settings);
        form_->Timer1.Elapse();
        EXPECT_EQ(form_->DockMode, c.docked ? 2 : 0);
        EXPECT_EQ(page_.shown, c.docked);
        EXPECT_TRUE(form_->Timer1.Enabled());
        // Only the first tick docks.
        form_->SetDockMode(0);
        form_->Timer1.Elapse();
        EXPECT_EQ(form_->DockMode, 0);
        if (!c.docked) {
            form_->WndProc(WM_ROOM_CMD, ROOM_CMD_SHOW, ROOM_SHOW_CLASS);
            EXPECT_EQ(form_->DockMode, 2);
        }
        form_.reset();
        SysConfig.reset();
    }
}

TEST_F(ToolBar, AnActionClickWhileFloatingDocksThenLoadsTheActionsPage) {
    Open();
    Float();
    form_->SigninLayoutClick(1);
    EXPECT_EQ(form_->DockMode, 2);
    EXPECT_TRUE(page_.shown);
    form_->SigninLayoutClick(8);
    EXPECT_EQ(page_.scripts, (std::vector<QString>{QStringLiteral("loadUrl('http://srv/attendClass/signIn')"),
                                                   QStringLiteral("loadUrl('http://srv/attendClass/classOver')")}));
    form_->DownLayoutClick(9);
    EXPECT_EQ(form_->DockMode, 0);
}

TEST_F(ToolBar, ClicksThroughTheRealItemsComeBeforeTheRelease) {
    Open();
    Float();
    QWidget* item = form_->BarItems[1];
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(item, &press);
    form_->BarDragged = true;  // a drag moved the bar meanwhile
    QApplication::sendEvent(item, &release);
    EXPECT_TRUE(page_.scripts.empty());
    EXPECT_FALSE(form_->BarDragged);
    QApplication::sendEvent(item, &press);
    QApplication::sendEvent(item, &release);
    EXPECT_EQ(page_.scripts, std::vector<QString>{QStringLiteral("loadUrl('http://srv/attendClass/sendAct')")});
}

TEST_F(ToolBar, DragsMoveTheFloatingBarWithinTheFormAndRunNoAction) {
    Open();
    Float();
    const QPoint start = form_->BkgRect->pos();
    struct Case {
        std::vector<QPoint> path;
        QPoint expected;
    };
    const Case cases[] = {
        {{{100, 100}, {102, 100}, {101, 101}}, start},                        // never more than 2 px
        {{{100, 100}, {90, 120}}, start + QPoint(-10, 20)},                   // applied unchanged
        {{{100, 100}, {3000, 100}, {3000, -4000}}, QPoint(1860, 0)},         // right and top edges
        {{{100, 100}, {-5000, 100}, {-5000, 4000}}, QPoint(0, 1040 - 510)},  // left and bottom edges
    };
    for (int tag : {1, 9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "tag " << tag << " to " << c.expected.x() << "," << c.expected.y());
            Float();
            form_->BkgRect->move(start);
            Drag(tag, c.path);
            EXPECT_EQ(form_->BkgRect->pos(), c.expected);
            if (&c != &cases[0]) {  // no drag there: its click acted
                EXPECT_EQ(form_->DockMode, 1);
            }
        }
    }
    // Only the 2-px moves clicked: the first docked and loaded, the put-away one put the bar away.
    EXPECT_EQ(page_.scripts, std::vector<QString>{QStringLiteral("loadUrl('http://srv/attendClass/signIn')")});
}

TEST_F(ToolBar, APressWhileDockedStartsNoDrag) {
    Open();
    StartLesson();
    form_->SetDockMode(2);
    button_ = true;
    form_->SigninLayoutMouseDown(3);
    EXPECT_FALSE(form_->DragTimer.Enabled());
}

TEST_F(ToolBar, PicturesFollowRemindLiveSelectionAndHover) {
    Open();
    EXPECT_EQ(form_->ItemPicture(1), form_->BarBitmaps[0]);
    form_->RemindCount = 3;
    std::vector<bool> flashes;
    for (int tick = 0; tick < 4; ++tick) {
        form_->Timer1.Elapse();
        flashes.push_back(form_->ItemPicture(4) == form_->AskFlashBitmap);
    }
    EXPECT_EQ(flashes, (std::vector<bool>{false, true, false, true}));
    form_->RemindCount = 0;
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_EQ(form_->ItemPicture(4), form_->BarBitmaps[9]);

    struct Case {
        int live;
        int record;
        const QImage* expected;
    };
    const Case live_cases[] = {{1, 0, &form_->LiveCloudBitmap},
                               {1, 1, &form_->LiveCloudBitmap},
                               {0, 1, &form_->LiveLocalBitmap},
                               {0, 0, &form_->BarBitmaps[15]}};
    for (const Case& c : live_cases) {
        LiveStatus = c.live;
        RecordStatus = c.record;
        EXPECT_EQ(form_->ItemPicture(6), *c.expected);
    }
    form_->SigninLayoutMouseEnter(2);
    EXPECT_EQ(form_->HoverItem, 2);
    EXPECT_EQ(form_->ItemPicture(2), form_->BarBitmaps[4]);
    form_->SelectedItem = 2;
    EXPECT_EQ(form_->ItemPicture(2), form_->BarBitmaps[5]);
    form_->SigninLayoutMouseLeave(2);
    EXPECT_EQ(form_->HoverItem, 0);
    EXPECT_EQ(form_->ItemPicture(2), form_->BarBitmaps[5]);
    for (const QImage& picture : form_->BarBitmaps)
        EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(form_->BarBitmaps[26].size(), QSize(60, 30));
    EXPECT_EQ(form_->LogoBitmap.size(), QSize(60, 60));
}

TEST_F(ToolBar, OnlyTheShownFloatingBarTakesTheMouseAndIsSeen) {
    Open();
    struct Case {
        int mode;
        bool in_class;
        bool bar;
    };
    const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, false},
                          {1, true, true},   {2, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " lesson " << c.in_class);
        InClass = c.in_class;
        form_->SetDockMode(c.mode);
        const QRegion expected = c.bar ? QRegion(form_->BkgRect->geometry()) : QRegion();
        EXPECT_EQ(form_->InputRegion(), expected);
        EXPECT_EQ(form_->VisibleRegion(), expected);
    }
    // The regions follow a drag; the lesson's end hides the floating bar and its region.
    Float();
    Drag(1, {{100, 100}, {40, 150}});
    EXPECT_EQ(form_->InputRegion(), QRegion(QRect(1920 - 60 - 60, (1040 - 510) / 2 + 50, 60, 510)));
    form_->WndProc(WM_ROOM_CMD, ROOM_CMD_APP_STATUS, 0);
    EXPECT_TRUE(form_->InputRegion().isEmpty());
}

TEST_F(ToolBar, TheShapeIsAskedForOnceEachTimeItChanges) {
    Open();
    form_->FirstTick = false;  // the first tick would dock the bar
    ShapeRecorder shape(*form_);
    form_->Compositing = false;
    StartLesson();
    form_->SetDockMode(1);
    form_->SetDockMode(1);
    QCoreApplication::processEvents();
    const QRegion bar(form_->BkgRect->geometry());
    EXPECT_EQ(shape.inputs, std::vector<QRegion>{bar});
    EXPECT_EQ(shape.visibles, std::vector<QRegion>{bar});
    // Nothing changed: nothing asked, however many ticks pass.
    shape.Forget();
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shape.inputs.empty());
    EXPECT_TRUE(shape.visibles.empty());
    // Several moves before the event loop runs: one request each.
    form_->MoveBar(form_->DragOrigin + QPoint(-10, 0));
    form_->MoveBar(form_->DragOrigin + QPoint(-10, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.inputs, std::vector<QRegion>{bar.translated(-20, 0)});
    EXPECT_EQ(shape.visibles, std::vector<QRegion>{bar.translated(-20, 0)});
    // A compositing manager starts: the whole overlay is drawn again, the input shape stays.
    shape.Forget();
    shape.compositing = true;
    form_->Timer1.Elapse();
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.clears, 1);
    EXPECT_TRUE(shape.inputs.empty());
    form_->MoveBar(form_->DragOrigin + QPoint(-10, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.inputs.size(), 1u);
    EXPECT_TRUE(shape.visibles.empty());
    EXPECT_EQ(shape.clears, 1);
    // It stops: the visible shape is cut again.
    shape.Forget();
    shape.compositing = false;
    form_->Timer1.Elapse();
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.visibles, std::vector<QRegion>{bar.translated(-30, 0)});
    // A new native window has no shape: both are set anew.
    shape.Forget();
    QEvent recreated(QEvent::WinIdChange);
    QCoreApplication::sendEvent(form_.get(), &recreated);
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.inputs, std::vector<QRegion>{bar.translated(-30, 0)});
    EXPECT_EQ(shape.visibles, std::vector<QRegion>{bar.translated(-30, 0)});
    // Put away: nothing takes the mouse, nothing is seen.
    shape.Forget();
    form_->SetDockMode(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shape.inputs, std::vector<QRegion>{QRegion()});
    EXPECT_EQ(shape.visibles, std::vector<QRegion>{QRegion()});
}

TEST_F(ToolBar, TheFloatingBarGlowsSoftlyBlackAroundIt) {
    Open();
    Float();
    ASSERT_NE(form_->GlowEffect1, nullptr);
    EXPECT_EQ(form_->BkgRect->graphicsEffect(), form_->GlowEffect1);
    EXPECT_EQ(form_->GlowEffect1->color(), QColor(0, 0, 0, 128));
    EXPECT_EQ(form_->GlowEffect1->offset(), QPointF(0, 0));
    const QRect bar = form_->BkgRect->geometry();
    const QImage picture = form_->grab().toImage();
    const int middle = bar.center().y();
    // Darkest next to the bar, fading out within a few pixels, and never opaque.
    std::vector<int> alphas;
    for (int gap = 1; gap <= 12; ++gap)
        alphas.push_back(qAlpha(picture.pixel(bar.left() - gap, middle)));
    SCOPED_TRACE(testing::PrintToString(alphas));
    EXPECT_GT(alphas.front(), 20);
    EXPECT_LE(alphas.front(), 128);
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_EQ(QColor(picture.pixel(bar.left() - 1, middle)).rgb() & 0xFFFFFF, 0u);
    EXPECT_GT(qAlpha(picture.pixel(bar.center().x(), bar.top() - 1)), 0) << "above";
    EXPECT_EQ(qAlpha(picture.pixel(bar.left() + 1, middle)), 255);
    // The glow takes no click.
    EXPECT_FALSE(form_->InputRegion().contains(QPoint(bar.left() - 1, middle)));
}

// A fake stacking order: windows added later go on top.
class SlideShowWatch : public ToolBar {
  protected:
    void SetUp() override {
        ToolBar::SetUp();
        auto fake = std::make_unique<platform::x11::FakeWindowSystem>();
        windows_ = fake.get();
        platform::x11::SetWindowSystem(std::move(fake));
    }
    platform::x11::WindowId Add(const std::string& title, bool visible = true, platform::x11::WindowId owner = 0) {
        platform::x11::WindowInfo info;
        info.title = title;
        info.visible = visible;
        info.owner = owner;
        return windows_->Add(info);
    }
    platform::x11::FakeWindowSystem* windows_ = nullptr;
};

TEST_F(SlideShowWatch, ReportsEachChangeOnceDuringALessonOnly) {
    const platform::x11::WindowId show = Add("PowerPoint x");
    const platform::x11::WindowId room = Add("RoomMainForm");
    Open();
    form_->SlideShowSearchStart = room;
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_TRUE(page_.scripts.empty());
    StartLesson();
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts, std::vector<QString>{QStringLiteral("onPPTStatusChange(1)")});
    windows_->Update(show, [](platform::x11::WindowInfo& info) { info.minimized = true; });
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts.size(), 1u);
    windows_->Remove(show);
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts,
              (std::vector<QString>{QStringLiteral("onPPTStatusChange(1)"), QStringLiteral("onPPTStatusChange(0)")}));
}

TEST_F(SlideShowWatch, OnlyVisibleOwnerlessWindowsBelowTheFormWithTheTitlesCount) {
    struct Case {
        const char* title;
        bool visible;
        platform::x11::WindowId owner;
        bool above;
        bool found;
    };
    const Case cases[] = {
        {"PowerPoint x", true, 0, false, true},
        {"PowerPoint", true, 0, false, true},
        {"WPS演示 幻灯片放映 - a", true, 0, false, true},
        {"PowerPoint x", false, 0, false, false},
        {"PowerPoint x", true, 7, false, false},
        {"PowerPoint x", true, 0, true, false},
        {"Microsoft PowerPoint", true, 0, false, false},
        {"WPS演示", true, 0, false, false},
        {"", true, 0, false, false},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        platform::x11::WindowId room = 0;
        if (c.above)
            room = Add("RoomMainForm");
        const platform::x11::WindowId candidate = Add(c.title, c.visible, c.owner);
        Add("Notes");
        if (!c.above)
            room = Add("RoomMainForm");
        form_->SlideShowSearchStart = room;
        EXPECT_EQ(form_->FindSlideShowWindow(), c.found ? candidate : 0u);
        for (const platform::x11::WindowId window : platform::x11::TopLevelWindows())
            windows_->Remove(window);
    }
}

}  // namespace
}  // namespace room
