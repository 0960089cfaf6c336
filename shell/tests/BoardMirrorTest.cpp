// The board mirror's placement and the shell's board operations, with Orvel's board on fake monitors.
#include "shell/BoardDisplayForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Board/BoardForm.h"
#include "Board/BoardResources.h"
#include "Board/Operation.h"
#include "Board/PageList.h"
#include "Board/WindowProbe.h"
#include "Common/Exception.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"
#include "platform/displays/FakeDisplays.h"
#include "shell/BoardOperations.h"
#include "shell/BoardServices.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

using platform::displays::Monitor;

Monitor At(const char* name, int left, int width, int height, bool primary = false) {
    Monitor m;
    m.name = name;
    m.primary = primary;
    m.bounds = m.work_area = {left, 0, left + width, height};
    return m;
}

class ShellBoard : public shell::test_support::OrvelHostTest {
  protected:
    void SetUp() override {
        OrvelHostTest::SetUp();
        board::InitBoardResources();
        board::CompleteBoardResources();
    }
    void TearDown() override {
        delete shell::BoardForm;
        shell::BoardForm = nullptr;
        shell::DestroyBoardDisplayForm();
        board::SetVisibleWindowProbe({});
        OrvelHostTest::TearDown();
    }
    static void Monitors(std::vector<Monitor> monitors) { shell::test_support::UseMonitors(std::move(monitors)); }
    board::TBoardForm& Board() {
        shell::BoardForm = new board::TBoardForm(nullptr, *shell::GetPrimaryDisplay());
        return *shell::BoardForm;
    }
};

TEST_F(ShellBoard, MirrorGoesToACombinedDisplayBeforeAnAloneOne) {
    Monitors({At("P", 0, 1920, 1080, true), At("A", 1920, 1920, 1080), At("C", 3840, 3840, 1080)});
    const shell::TBoardDisplayForm& mirror = shell::CreateBoardDisplayForm();
    EXPECT_EQ(shell::BoardDisplayForm, &mirror);
    EXPECT_EQ(&shell::CreateBoardDisplayForm(), &mirror);  // made once
    // 16:9 letterboxed into 3840 x 1080: 1920 wide, centred.
    EXPECT_EQ(mirror.TargetRect(), (common::TRect{3840 + 960, 0, 3840 + 960 + 1920, 1080}));
    EXPECT_EQ(const_cast<shell::TBoardDisplayForm&>(mirror).MirrorBitmap().size(), QSize(1920, 1080));
}

TEST_F(ShellBoard, MirrorIntoATallerDisplayLiesSixtyPixelsDown) {
    Monitors({At("P", 0, 1920, 1080, true), At("A", 1920, 1920, 1200)});
    EXPECT_EQ(shell::CreateBoardDisplayForm().TargetRect(), (common::TRect{1920, 60, 3840, 1140}));
}

TEST_F(ShellBoard, OnlyAHugeDisplayMakesNoMirrorAndIsTriedAgain) {
    Monitors({At("P", 0, 1920, 1080, true), At("H", 1920, 3840, 2160)});
    try {
        shell::CreateBoardDisplayForm();
        FAIL() << "no exception";
    } catch (const common::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("意外的错误，未找到第二显示器"));
    }
    EXPECT_EQ(shell::BoardDisplayForm, nullptr);
    Monitors({At("P", 0, 1920, 1080, true), At("A", 1920, 1920, 1080)});
    EXPECT_NO_THROW(shell::CreateBoardDisplayForm());
    EXPECT_NE(shell::BoardDisplayForm, nullptr);
}

TEST_F(ShellBoard, BoardPaintsIntoTheMirrorWhileTheConsoleIsVisible) {
    Monitors({At("P", 0, 1280, 720, true), At("A", 1280, 1280, 720)});
    board::SetVisibleWindowProbe([](const QString& window_class, const QString& caption) {
        return window_class == "FMTStationForm" && caption == QStringLiteral("Polvane控制台");
    });
    board::TBoardForm& board = Board();
    board.OpenBoard(QString(), true, 1);
    ASSERT_NE(shell::BoardDisplayForm, nullptr);
    EXPECT_TRUE(shell::BoardDisplayForm->isVisible());
    QImage& mirror = shell::BoardDisplayForm->MirrorBitmap();
    mirror.fill(Qt::magenta);
    board.repaint();
    QApplication::processEvents();
    EXPECT_NE(mirror.pixel(100, 100), QColor(Qt::magenta).rgb());
    board.hide();
    EXPECT_FALSE(shell::BoardDisplayForm->isVisible());
}

TEST_F(ShellBoard, ClearAllPagesEmptiesPagesAndFolderAndKeepsAnOpenBoardDrawable) {
    Monitors({At("P", 0, 1280, 720, true)});
    board::TBoardForm& board = Board();
    board.OpenBoard(QString(), true, 1);
    board.NewPage();
    QFile(board::BoardTempDir + "/leftover.png").open(QIODevice::WriteOnly);
    QDir().mkpath(board::BoardTempDir + "/sub");
    shell::ClearAllPages();
    EXPECT_TRUE(QDir(board::BoardTempDir).exists());
    EXPECT_TRUE(QDir(board::BoardTempDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    ASSERT_EQ(board::Pages.Count(), 1);  // the visible board's fresh page
    EXPECT_EQ(board.PageIndex, 0);
    board.repaint();
    board.hide();
    shell::ClearAllPages();
    EXPECT_EQ(board::Pages.Count(), 0);
    EXPECT_EQ(board.PageIndex, -1);
}

TEST_F(ShellBoard, ExternalOpeningAndTheLastPageForTheComparisonWindow) {
    Monitors({At("P", 0, 1280, 720, true)});
    board::TBoardForm& board = Board();
    EXPECT_FALSE(board.IsExternalOpen());
    const QString picture = folder_.path() + "/tmp.jpg";
    QImage(320, 200, QImage::Format_RGB32).save(picture);
    board.OpenBoard(picture, false, 2);
    EXPECT_TRUE(board.IsExternalOpen());
    board.OpenBoard(QString(), true, 1);
    EXPECT_FALSE(board.IsExternalOpen());
    board.OpenBoard(picture, false, 2);
    const QString out = folder_.path() + "/last.jpg";
    ASSERT_TRUE(shell::SaveLastPage(out));
    EXPECT_EQ(QImage(out).size(), board.size());
    board.hide();
    shell::ClearAllPages();
    QFile::remove(out);
    EXPECT_FALSE(shell::SaveLastPage(out));
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
