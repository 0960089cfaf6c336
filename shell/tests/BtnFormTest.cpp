// The floating tool bar's logic over a fake classroom endpoint, fake monitors and a pointer the test moves.
#include "shell/BtnForm.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "Board/PageList.h"
#include "Common/Utils.h"
#include "Screen/TeamServerState.h"
#include "platform/bus/Bus.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/process/ProgramFiles.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

namespace bus = platform::bus;

class ShellToolBar : public shell::test_support::OrvelHostTest {
  protected:
    void SetUp() override {
        OrvelHostTest::SetUp();
        shell::test_support::UseMonitors({shell::test_support::Primary(1920, 1080, 1040)});
        shell::LoadMainBtnBmps();
    }

    std::unique_ptr<shell::TBtnForm> MakeBar() {
        auto bar = std::make_unique<shell::TBtnForm>();
        bar->HideTimer->stop();  // the test runs the ticks
        bar->SetCursorProbe([this] { return cursor_; });
        return bar;
    }

    static void AddPage() { board::Pages.Append(std::make_unique<board::TPage>(QString(), 0, 0, 0)); }

    QPoint cursor_{5, 5};  // far from the buttons
};

TEST_F(ShellToolBar, SitsInTheWorkAreasCornerWithTheButtonsThatApply) {
    auto bar = MakeBar();
    EXPECT_EQ(bar->geometry(), QRect(1920 - 560, 1040 - 472, 560, 472));
    EXPECT_FALSE(bar->VistrelImage->isVisibleTo(bar->BtnLayout));
    EXPECT_FALSE(bar->CheckinImage->isVisibleTo(bar->BtnLayout));
    EXPECT_EQ(bar->MainImage->Picture(), shell::MainBtnBmps[4]);  // MB_ANNOTATE without the console
    EXPECT_EQ(bar->MissCount, 100);
    Provide("Vistrel.exe");
    Provide("QorRoomStandard.exe");
    auto installed = MakeBar();
    EXPECT_TRUE(installed->VistrelImage->isVisibleTo(installed->BtnLayout));
    EXPECT_EQ(installed->VistrelImage->x(), 486 - 70);
    EXPECT_EQ(installed->CheckinImage->x(), 486 - 140);
}

TEST_F(ShellToolBar, LessonPollFollowsTheClassroomsAnswers) {
    Provide("QorRoom.exe");
    auto bar = MakeBar();
    bus::LRESULT answer = 0;
    auto room = std::make_unique<bus::Endpoint>("FMTRoomMainForm", "RoomMainForm");
    room->SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM) -> bus::LRESULT {
        return msg == 1224 && w == 1 ? answer : -1;
    });
    bar->HideTimerTimer();
    EXPECT_TRUE(bar->CheckinImage->isVisibleTo(bar->BtnLayout));  // no lesson yet
    EXPECT_FALSE(bar->Online);
    answer = 1;
    bar->HideTimerTimer();
    EXPECT_TRUE(bar->Online);
    EXPECT_FALSE(bar->CheckinImage->isVisibleTo(bar->BtnLayout));
    answer = 2;
    bar->HideTimerTimer();
    EXPECT_TRUE(bar->Online);
    EXPECT_TRUE(bar->CheckinImage->isVisibleTo(bar->BtnLayout));  // the class bar is away

    AddPage();
    answer = 0;
    for (int miss = 1; miss <= 9; ++miss) {
        bar->HideTimerTimer();
    }
    EXPECT_TRUE(bar->Online);
    EXPECT_EQ(board::Pages.Count(), 1);
    bar->HideTimerTimer();  // the tenth miss ends the lesson
    EXPECT_FALSE(bar->Online);
    EXPECT_EQ(board::Pages.Count(), 0);
    AddPage();
    for (int miss = 0; miss < 20; ++miss) {
        bar->HideTimerTimer();
    }
    EXPECT_EQ(board::Pages.Count(), 1);  // cleared once only

    answer = 1;
    bar->HideTimerTimer();
    ASSERT_TRUE(bar->Online);
    room.reset();  // the classroom client went away
    bar->HideTimerTimer();
    EXPECT_FALSE(bar->Online);
    EXPECT_EQ(board::Pages.Count(), 0);
}

TEST_F(ShellToolBar, ButtonsFadeWhenThePointerStaysAway) {
    Provide("QorRoom.exe");
    auto bar = MakeBar();
    for (int tick = 1; tick <= 20; ++tick) {
        bar->HideTimerTimer();
        const double expected = tick <= 10 ? 1.0 : tick <= 16 ? (16 - (tick - 1)) / 10.0 + 0.3 : 0.3;
        SCOPED_TRACE(tick);
        EXPECT_DOUBLE_EQ(bar->MainImage->Opacity(), expected);
        EXPECT_DOUBLE_EQ(bar->PptUpImage->Opacity(), 0.3);
    }
    EXPECT_DOUBLE_EQ(bar->CheckinImage->Opacity(), 0.3);
    // Over the classroom button (form coordinates + the bar's place).
    cursor_ = bar->pos() + bar->CheckinImage->geometry().center();
    bar->HideTimerTimer();
    EXPECT_DOUBLE_EQ(bar->MainImage->Opacity(), 1.0);
    EXPECT_EQ(bar->IdleTicks, 0);
}

TEST_F(ShellToolBar, AMoveOfFivePixelsStaysAClick) {
    auto bar = MakeBar();
    bar->MainImageMouseDown(QPointF(10.7, 20.2));
    EXPECT_EQ(bar->DragStartX, 10);
    EXPECT_EQ(bar->DragStartY, 20);
    EXPECT_FALSE(bar->MainImageMouseMove(QPointF(15, 25), Qt::LeftButton));
    EXPECT_FALSE(bar->MainImageMouseMove(QPointF(30, 20), Qt::NoButton));
    EXPECT_TRUE(bar->MainImageMouseMove(QPointF(15.5, 20), Qt::LeftButton));
    EXPECT_TRUE(bar->MainImageMouseMove(QPointF(10, 14.5), Qt::LeftButton));
}

TEST_F(ShellToolBar, HideButtonTogglesTheRowAndItsPicture) {
    auto bar = MakeBar();
    bar->HideImageClick();
    EXPECT_TRUE(bar->ButtonsHidden);
    EXPECT_FALSE(bar->BtnLayout->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->HideImage->Picture(), shell::MainBtnBmps[9]);
    bar->HideImageClick();
    EXPECT_FALSE(bar->ButtonsHidden);
    EXPECT_TRUE(bar->BtnLayout->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->HideImage->Picture(), shell::MainBtnBmps[8]);
}

TEST_F(ShellToolBar, SetOnlineClearsOnEveryFall) {
    auto bar = MakeBar();
    AddPage();
    bar->SetOnline(false);
    EXPECT_EQ(board::Pages.Count(), 1);
    bar->SetOnline(true);
    bar->SetOnline(false);
    EXPECT_EQ(board::Pages.Count(), 0);
}

// Last: the program's group-screen registry keeps what is added.
TEST_F(ShellToolBar, OnlyTheGroupScreenButtonSitsNextToTheMainButton) {
    screen::ProgramTeamServerState().FindOrAddTeamScreen(1, 1920, 1080);
    auto bar = MakeBar();
    EXPECT_TRUE(bar->TeamImage->isVisibleTo(bar->BtnLayout));
    EXPECT_EQ(bar->TeamImage->x(), bar->MainImage->x() - 70);
}

}  // namespace
