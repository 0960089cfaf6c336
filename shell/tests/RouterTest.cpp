// The command router of Orvel's main form, driven through the bus as other programs drive it.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Board/PageList.h"
#include "Board/ShellServices.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamServerState.h"
#include "platform/bus/Bus.h"
#include "platform/displays/FakeDisplays.h"
#include "shell/BoardServices.h"
#include "shell/BtnForm.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/NavMainForm.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

namespace bus = platform::bus;

class ShellRouter : public shell::test_support::OrvelHostTest {
  protected:
    void SetUp() override {
        OrvelHostTest::SetUp();
        shell::test_support::UseMonitors({shell::test_support::Primary(1920, 1080, 1040)});
        form_ = std::make_unique<shell::TNavMainForm>();
        shell::BtnForm->HideTimer->stop();
        main_ = bus::FindWindow("FMTNavMainForm", "NavMainForm");
        ASSERT_NE(main_, bus::kNoWindow);
    }
    void TearDown() override {
        form_.reset();
        OrvelHostTest::TearDown();
    }
    std::optional<bus::LRESULT> Command(bus::WPARAM command, bus::LPARAM argument) {
        return bus::SendMessageTimeout(main_, shell::WM_NAV_CMD, command, argument, 5000);
    }
    static void AddPage() { board::Pages.Append(std::make_unique<board::TPage>(QString(), 0, 0, 0)); }

    std::unique_ptr<shell::TNavMainForm> form_;
    bus::HWND main_ = bus::kNoWindow;
};

TEST_F(ShellRouter, DockPutsTheBarOnTheLineOfItsArgument) {
    shell::TBtnForm& bar = *shell::BtnForm;
    const int left = bar.x();
    EXPECT_EQ(Command(0, 2), 0);
    EXPECT_EQ(bar.y(), 387);
    EXPECT_EQ(Command(0, 1), 0);
    EXPECT_EQ(bar.y() + bar.height(), 1080);
    EXPECT_EQ(Command(0, 3), 0);
    EXPECT_EQ(bar.y() + bar.height(), 1040);
    for (bus::LPARAM other : {0, 4, -1}) {
        EXPECT_EQ(Command(0, other), 0);
        EXPECT_EQ(bar.y() + bar.height(), 1040);
    }
    EXPECT_EQ(bar.x(), left);
    // Unknown commands do nothing.
    EXPECT_EQ(Command(6, 2), 0);
    EXPECT_EQ(Command(static_cast<bus::WPARAM>(-1), 2), 0);
    EXPECT_EQ(bar.y() + bar.height(), 1040);
    EXPECT_EQ(bus::SendMessageTimeout(main_, shell::WM_VENTA_QOR, 0, 0, 1000), 0);
    EXPECT_EQ(bus::SendMessageTimeout(main_, 0x9999, 1, 2, 1000), 0);
}

TEST_F(ShellRouter, HideToolBarFollowsTheArgumentAndTellsTheClassroom) {
    bus::Endpoint room("FMTRoomMainForm", "RoomMainForm");
    std::vector<std::tuple<bus::UINT, bus::WPARAM, bus::LPARAM>> received;
    room.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        received.emplace_back(msg, w, l);
        return 0;
    });
    shell::TBtnForm& bar = *shell::BtnForm;
    EXPECT_EQ(Command(4, 1), 0);
    EXPECT_FALSE(bar.BtnLayout->isVisibleTo(&bar));
    EXPECT_FALSE(bar.HideImage->isVisibleTo(&bar));
    for (int i = 0; i < 50 && received.empty(); ++i) {
        bus::ProcessMessages(20);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::make_tuple(bus::UINT{1224}, bus::WPARAM{4}, bus::LPARAM{1}));
    EXPECT_EQ(Command(4, 0), 0);
    EXPECT_TRUE(bar.HideImage->isVisibleTo(&bar));
    EXPECT_TRUE(bar.BtnLayout->isVisibleTo(&bar));
    bar.HideImageClick();  // folded away by the teacher
    EXPECT_EQ(Command(4, 0), 0);
    EXPECT_TRUE(bar.HideImage->isVisibleTo(&bar));
    EXPECT_FALSE(bar.BtnLayout->isVisibleTo(&bar));
}

TEST_F(ShellRouter, ClassOnlineZeroClearsThePagesOnce) {
    EXPECT_EQ(Command(2, 1), 0);
    EXPECT_TRUE(shell::BtnForm->Online);
    AddPage();
    EXPECT_EQ(Command(2, 0), 0);
    EXPECT_EQ(board::Pages.Count(), 0);
    AddPage();
    EXPECT_EQ(Command(2, 0), 0);
    EXPECT_EQ(board::Pages.Count(), 1);
    EXPECT_EQ(Command(3, 7), 0);
    EXPECT_EQ(Command(5, 1), 0);
    EXPECT_TRUE(shell::BtnForm->Flag3);
    EXPECT_TRUE(shell::BtnForm->Flag5);
}

TEST_F(ShellRouter, CommandsWithoutAToolBarAreIgnored) {
    delete shell::BtnForm;
    shell::BtnForm = nullptr;
    for (bus::WPARAM command = 0; command <= 5; ++command) {
        EXPECT_EQ(Command(command, 1), 0);
    }
}

TEST_F(ShellRouter, FindersGiveNothingWhenTheTeacherSaysNo) {
    int asked = 0;
    shell::SetQuestionDisplay([&](const QString&) {
        ++asked;
        return false;
    });
    EXPECT_EQ(shell::TBtnForm::FindVistrel(true), bus::kNoWindow);
    EXPECT_EQ(shell::TBtnForm::FindQorRoom(true), bus::kNoWindow);
    EXPECT_EQ(shell::TBtnForm::FindQorRoom(false), bus::kNoWindow);
    EXPECT_EQ(asked, 2);
    bus::Endpoint vistrel("FMTVtMainForm", "VtMainForm");
    EXPECT_EQ(shell::TBtnForm::FindVistrel(true), vistrel.Handle());
    EXPECT_EQ(asked, 2);
    shell::SetQuestionDisplay({});
}

TEST_F(ShellRouter, TwoTeamClicksGiveOneDialog) {
    shell::BtnForm->TeamImageClick();
    QWidget* dialog = static_cast<QWidget*>(screen::ProgramTeamServerState().ScreenForm());
    ASSERT_NE(dialog, nullptr);
    shell::BtnForm->TeamImageClick();
    EXPECT_EQ(static_cast<QWidget*>(screen::ProgramTeamServerState().ScreenForm()), dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    QApplication::processEvents();
}

}  // namespace
