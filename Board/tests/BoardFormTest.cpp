// The board form's construction, page display, tool-bar state and show/close behaviour, in both builds.
#include <QLabel>
#include <QTemporaryDir>

#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "Board/ShellServices.h"
#include "Board/WindowProbe.h"
#include "BoardFormTestSupport.h"
#include "BoardTestSupport.h"
#include "Common/BaseForm.h"
#include "Common/SysConfig.h"

namespace board::testing_support {
namespace {

using BoardConstructionTest = BoardFormTest;

TEST_F(BoardConstructionTest, TwoBoardsShareTheFirstPageAndCoverTheirScreens) {
    common::SysConfig->PenColor = 2;
    common::SysConfig->PenWidth = 1;
    common::SysConfig->PenModel = 1;
    common::SysConfig->Bkg = 1;
    common::SysConfig->GridType = 2;
    common::SysConfig->GridSize = 1;
    FakeHost host(2);

    ASSERT_EQ(Pages.Count(), 1);
    EXPECT_EQ(host.Left()->PageIndex, 0);
    EXPECT_EQ(host.Right()->PageIndex, 0);
    EXPECT_EQ(host.Left()->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_EQ(host.Right()->geometry(), QRect(kScreenWidth, 0, kScreenWidth, kScreenHeight));
    EXPECT_FALSE(host.Left()->isVisible());
    EXPECT_EQ(host.Left()->windowTitle(), QStringLiteral("黑板"));
    EXPECT_TRUE(host.Left()->windowFlags() & Qt::FramelessWindowHint);

    const TBoardForm& board = *host.Right();
    EXPECT_EQ(board.InkBitmap.size(), QSize(kCanvasWidth, kCanvasHeight));
    EXPECT_EQ(board.BkgBitmap.size(), QSize(kCanvasWidth, kCanvasHeight));
    EXPECT_EQ(board.PageBmp.size(), QSize(80, 60));
    EXPECT_EQ(board.ColorIndex, 2);
    EXPECT_EQ(board.WidthIndex, 1);
    EXPECT_EQ(board.PenModel, 1);
    EXPECT_EQ(board.DefBkg, 1);
    EXPECT_EQ(board.DefGridType, 2);
    EXPECT_EQ(board.DefGridSize, 1);
    EXPECT_TRUE(board.OpenedByUser);
    EXPECT_EQ(board.GestureState, 0);
    EXPECT_EQ(board.Tool, 0);
    EXPECT_DOUBLE_EQ(board.Zoom, 1.0);
    // The first page took the settings' background and grid.
    EXPECT_EQ(Pages.At(0).Background, 1);
    EXPECT_EQ(Pages.At(0).GridType, 2);
    EXPECT_EQ(Pages.At(0).GridSize, 1);
    for (const QWidget* hidden : std::initializer_list<const QWidget*>{board.BarRect, board.PenRect,
                                                                       board.BoardRect, board.EraserrRect}) {
        EXPECT_FALSE(hidden->isVisibleTo(&board)) << hidden->objectName().toStdString();
    }
    // The panel choices carry the panel pictures.
    EXPECT_EQ(board.ModelImgs[1]->Bitmap().size(), QSize(26, 26));
    EXPECT_EQ(board.EraserImgs[2]->Bitmap().size(), QSize(26, 26));
    // Anchored to the bottom edge of a 480 high form.
    EXPECT_EQ(board.BarRect->y(), kScreenHeight - 62);
    EXPECT_EQ(board.PenRect->y(), kScreenHeight - 61 - 82);
}

TEST_F(BoardConstructionTest, ABoardJoinsAnEmptyLastPageAndAppendsAfterInk) {
    Pages.Append(std::make_unique<TPage>(QString(), 0, 0, 0));
    Pages.Append(std::make_unique<TPage>(QString(), 0, 0, 2));
    {
        FakeHost host(1);
        EXPECT_EQ(Pages.Count(), 2);
        EXPECT_EQ(host.Left()->PageIndex, 1);
    }
    Pages.At(1).AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(5, 5)}));
    FakeHost host(1);
    EXPECT_EQ(Pages.Count(), 3);
    EXPECT_EQ(host.Left()->PageIndex, 2);
}

using ShowPageTest = BoardFormTest;

TEST_F(ShowPageTest, AnIndexOutsideThePagesRaisesAndChangesNothing) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.Zoom = 2.0;
    board.ScrollX = 30;
    board.Tool = 1;
    const qint64 background = board.BkgBitmap.cacheKey();
    for (const int index : {-1, Pages.Count(), Pages.Count() + 5}) {
        try {
            board.ShowPage(index);
            ADD_FAILURE() << "index " << index << " was shown";
        } catch (const std::exception& failure) {
            EXPECT_STREQ(failure.what(), "指定的批注或黑板不存在");
        }
        EXPECT_EQ(board.PageIndex, 0);
        EXPECT_EQ(board.BkgBitmap.cacheKey(), background);
        EXPECT_DOUBLE_EQ(board.Zoom, 2.0);
        EXPECT_EQ(board.ScrollX, 30);
        EXPECT_EQ(board.Tool, 1);
    }
}

TEST_F(ShowPageTest, AVanishedPictureRaisesWithPageBackgroundAndViewKept) {
    QTemporaryDir folder;
    const QString picture = WritePicture(folder.path(), "p.png", QSize(20, 10), 0xFF0000FF);
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.OpenBoard(picture, true, 1);
    Pages.At(0).AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(5, 5)}));
    board.NewPage();
    ASSERT_EQ(Pages.Count(), 2);
    ASSERT_EQ(board.PageIndex, 1);
    board.Zoom = 1.5;
    board.ScrollY = 40;
    const qint64 background = board.BkgBitmap.cacheKey();
    ASSERT_TRUE(QFile::remove(Pages.At(0).BkgFile));

    EXPECT_THROW(
        {
            try {
                board.ShowPage(0);
            } catch (const std::exception& failure) {
                EXPECT_STREQ(failure.what(), "指定的背景文件不存在");
                throw;
            }
        },
        std::exception);
    EXPECT_EQ(board.PageIndex, 1);
    EXPECT_EQ(board.BkgBitmap.cacheKey(), background);
    EXPECT_DOUBLE_EQ(board.Zoom, 1.5);
    EXPECT_EQ(board.ScrollY, 40);
    EXPECT_TRUE(IsGreenBoard(Painted(&board).pixel(100, 100)));
}

TEST_F(ShowPageTest, APicturePageIsStretchedToTheFormAndPainted) {
    QTemporaryDir folder;
    const QString picture = WritePicture(folder.path(), "blue.png", QSize(16, 9), 0xFF0000FF);
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.OpenBoard(picture, true, 1);

    EXPECT_EQ(board.BkgBitmap.size(), QSize(kScreenWidth, kScreenHeight));
    const QImage painted = Painted(&board);
    EXPECT_EQ(painted.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(painted.pixel(kScreenWidth - 5, 200), 0xFF0000FFu);
}

TEST_F(ShowPageTest, APlainPageShowsItsColourAndGrid) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.show();
    Pages.At(0).GridType = kGridTian;
    board.ShowPage(0);
    const QImage plain = board.BkgBitmap;
    EXPECT_EQ(plain.size(), QSize(kCanvasWidth, kCanvasHeight));
    // The grid's faint lines sit on the green: some pixels differ from the plain colour.
    int grid_pixels = 0;
    for (int x = 0; x < 54; ++x) {
        grid_pixels += (plain.pixel(x, 27) | 0xFF000000u) != 0xFF003822u ? 1 : 0;
    }
    EXPECT_GT(grid_pixels, 0);
    Pages.At(0).Background = kBackgroundBlack;
    Pages.At(0).GridType = kGridNone;
    board.ShowPage(0);
    EXPECT_EQ(Painted(&board).pixel(300, 200), 0xFF1D1D1Du);
}

TEST_F(ShowPageTest, JoiningThePageOfTheOtherBoardTakesItsView) {
    FakeHost host(2);
    TBoardForm& left = *host.Left();
    TBoardForm& right = *host.Right();
    Pages.At(0).AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(5, 5)}));
    right.NewPage();
    ASSERT_EQ(right.PageIndex, 1);
    right.Zoom = 2.0;
    right.ScrollX = 70;
    right.ScrollY = 20;
    left.Tool = 2;

    left.ShowPage(1);
    EXPECT_DOUBLE_EQ(left.Zoom, 2.0);
    EXPECT_EQ(left.ScrollX, 70);
    EXPECT_EQ(left.ScrollY, 20);
    EXPECT_EQ(left.Tool, 0);

    left.ShowPage(0);  // the other board is not there: the view starts over
    EXPECT_DOUBLE_EQ(left.Zoom, 1.0);
    EXPECT_EQ(left.ScrollX, 0);
    EXPECT_EQ(left.ScrollY, 0);
}

TEST_F(ShowPageTest, ThePageIsReplayedIntoTheInk) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    Pages.At(0).AppendOperation(MakeOperation(kHardPen, 9, 0, {Pt(700, 600), Pt(900, 600)}));
    board.ShowPage(0);
    EXPECT_TRUE(IsRed(board.InkBitmap.pixel(800, 600)));
    EXPECT_EQ(qAlpha(board.InkBitmap.pixel(800, 100)), 0);
}

using ToolBarStateTest = BoardFormTest;

TEST_F(ToolBarStateTest, ImagesShowTheirStatePictures) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    const auto shows = [](const BoardImage* image, int row, int state) {
        return image->Bitmap() == ToolBtnBmps[size_t(row)][size_t(state)];
    };
    // One page without ink.
    EXPECT_FALSE(board.PriorImg->isEnabled());
    EXPECT_FALSE(board.NextImg->isEnabled());
    EXPECT_TRUE(shows(board.PriorImg, 0, 2));
    EXPECT_TRUE(shows(board.NextImg, 1, 2));
    EXPECT_TRUE(shows(board.CreateImg, 2, 0));
    EXPECT_TRUE(shows(board.BoardImg, 3, 0));
    EXPECT_TRUE(shows(board.PenImg, 4, 1));
    EXPECT_TRUE(shows(board.EraserImg, 5, 0));
    EXPECT_FALSE(board.UndoImg->isEnabled());
    EXPECT_TRUE(shows(board.UndoImg, 6, 2));
    EXPECT_FALSE(board.SaveImg->isEnabled());
    EXPECT_TRUE(shows(board.SaveImg, 7, 0));  // disabled, but in its normal picture
    EXPECT_TRUE(shows(board.CloseImg, 8, 0));

    Pages.At(0).AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(5, 5)}));
    board.NewPage();
    board.ShowPage(0);
    board.Tool = 1;
    board.BoardRect->show();
    board.UpdateToolBar();
    EXPECT_FALSE(board.PriorImg->isEnabled());
    EXPECT_TRUE(board.NextImg->isEnabled());
    EXPECT_TRUE(shows(board.NextImg, 1, 0));
    EXPECT_TRUE(board.UndoImg->isEnabled());
    EXPECT_TRUE(shows(board.UndoImg, 6, 0));
    EXPECT_TRUE(board.SaveImg->isEnabled());
    EXPECT_TRUE(shows(board.BoardImg, 3, 1));
    EXPECT_TRUE(shows(board.PenImg, 4, 0));
    EXPECT_TRUE(shows(board.EraserImg, 5, 1));

    board.ShowPage(1);
    EXPECT_TRUE(board.PriorImg->isEnabled());
    EXPECT_FALSE(board.NextImg->isEnabled());
    EXPECT_FALSE(board.UndoImg->isEnabled());
    EXPECT_TRUE(board.SaveImg->isEnabled());
}

TEST_F(ToolBarStateTest, SelectionFramesFollowTheChoicesAndThePage) {
    common::SysConfig->PenColor = 3;
    common::SysConfig->PenWidth = 2;
    common::SysConfig->PenModel = 1;
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    EXPECT_EQ(board.ColorSelectRect->x(), 117 - 2);
    EXPECT_EQ(board.ThicknessSelectRect->x(), 319 - 2);
    EXPECT_EQ(board.ModelSelectRect->x(), 413 - 2);
    Pages.At(0).Background = kBackgroundWhite;
    Pages.At(0).GridType = kGridXian;
    Pages.At(0).GridSize = 2;
    board.Tool = 2;
    board.UpdateToolBar();
    EXPECT_EQ(board.BkgSelectRect->x(), 81 - 2);
    EXPECT_EQ(board.TypeSelectRect->x(), 245 - 2);
    EXPECT_EQ(board.SizeSelectRect->x(), 373 - 2);
    EXPECT_EQ(board.EraserSelectRect->x(), 45 - 2);
}

TEST_F(ToolBarStateTest, ShowingCentresTheBarOnTheOwnScreenAndTakesThePen) {
    FakeHost host(2);
    TBoardForm& right = *host.Right();
    right.Tool = 2;
    right.show();
    EXPECT_EQ(right.Tool, 0);
    EXPECT_TRUE(right.BarRect->isVisible());
    EXPECT_EQ(right.BarRect->x(), (kScreenWidth - 622) / 2);
    EXPECT_EQ(right.PenRect->x(), static_cast<int>(0.5 * (kScreenWidth - 449)));
    EXPECT_EQ(right.BkgRect->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));

    // Spanning both screens, the bar stays centred on the board's own screen.
    right.hide();
    right.setGeometry(host.StationFormBounds());
    right.show();
    EXPECT_EQ(right.BarRect->x(), kScreenWidth + (kScreenWidth - 622) / 2);
}

TEST_F(ToolBarStateTest, ACloseRequestLeavesTheBoardShown) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.show();
    EXPECT_FALSE(board.close());
    EXPECT_TRUE(board.isVisible());
}

TEST_F(ToolBarStateTest, TheNewPageButtonAppendsAfterInkAndClosesThePanels) {
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.show();
    board.PenRect->show();
    SendMouse(board.CreateImg, QEvent::MouseButtonPress, QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
    SendMouse(board.CreateImg, QEvent::MouseButtonRelease, QPointF(30, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Pages.Count(), 1);
    EXPECT_FALSE(board.PenRect->isVisible());

    MouseStroke(&board, {QPoint(100, 100), QPoint(150, 120)});
    board.CreateImgClick();
    EXPECT_EQ(Pages.Count(), 2);
    EXPECT_EQ(board.PageIndex, 1);
    EXPECT_TRUE(board.PriorImg->isEnabled());
}

TEST_F(ToolBarStateTest, AFailingHandlerShowsItsTextInAMessageBox) {
    QTemporaryDir folder;
    const QString picture = WritePicture(folder.path(), "p.png", QSize(8, 8), 0xFF00FF00);
    FakeHost host(1);
    TBoardForm& board = *host.Left();
    board.OpenBoard(picture, true, 1);
    ASSERT_TRUE(QFile::remove(Pages.At(0).BkgFile));

    common::SetPrimaryWorkAreaHeightSource([] { return kScreenHeight; });
    QString shown;
    WhenMessageShown([&](const QString& text) { shown = text; });
    // The last page is still blank, so the new-page button shows it again and finds its picture gone.
    SendMouse(board.CreateImg, QEvent::MouseButtonPress, QPointF(30, 30), Qt::LeftButton, Qt::LeftButton);
    SendMouse(board.CreateImg, QEvent::MouseButtonRelease, QPointF(30, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(shown, QStringLiteral("指定的背景文件不存在"));
    EXPECT_TRUE(board.isVisible());
}

// Orvel's build: one board on a display, its settings from the shell.
class FakeShell : public ShellServices, public BoardDisplay {
  public:
    void LoadSettings(const QString&) override {}
    ShellBoardSettings BoardSettings() const override { return settings; }
    BoardDisplay* BoardDisplayForm() override { return created ? this : nullptr; }
    BoardDisplay& CreateBoardDisplayForm() override {
        ++create_calls;
        created = true;
        return *this;
    }
    void MainImageClick() override {}
    bool IsVisible() const override { return visible; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    QImage& MirrorBitmap() override { return mirror; }
    void EndUpdate() override {}

    ShellBoardSettings settings;
    bool created = false;
    bool visible = false;
    int create_calls = 0;
    QImage mirror;
};

class OrvelBoardTest : public BoardFormTest {
  protected:
    void SetUp() override {
        BoardFormTest::SetUp();
        common::SetHostBuild(common::HostBuild::Orvel);
        shell.settings.MaxWidth = kCanvasWidth;
        shell.settings.MaxHeight = kCanvasHeight;
        SetShellServices(&shell);
        display.Bounds = {0, 0, kScreenWidth, kScreenHeight};
        display.IsPrimary = true;
    }
    void TearDown() override {
        SetVisibleWindowProbe({});
        SetShellServices(nullptr);
        BoardFormTest::TearDown();
    }

    FakeShell shell;
    common::TNvDisplay display;
};

TEST_F(OrvelBoardTest, TakesTheShellsSettingsAndShowsThePageAsText) {
    shell.settings.PenColor = 4;
    shell.settings.GridType = 1;
    TBoardForm board(nullptr, display);
    EXPECT_EQ(board.Build(), common::HostBuild::Orvel);
    EXPECT_EQ(board.ColorIndex, 4);
    EXPECT_EQ(board.DefGridType, 1);
    EXPECT_EQ(board.geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_EQ(board.PageImg, nullptr);
    ASSERT_NE(board.PageLabel, nullptr);
    EXPECT_EQ(board.PageLabel->text(), QStringLiteral("1/1"));
    EXPECT_EQ(board.EraserrRect->width(), 125);
    EXPECT_EQ(board.BarRect->y(), kScreenHeight - 62 + 1);
    EXPECT_FALSE(board.isVisible());

    Pages.At(0).AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(5, 5)}));
    board.NewPage();
    EXPECT_EQ(board.PageLabel->text(), QStringLiteral("2/2"));
}

TEST_F(OrvelBoardTest, AutoEnterShowsTheBoardAtOnce) {
    shell.settings.AutoEnter = true;
    TBoardForm board(nullptr, display);
    EXPECT_TRUE(board.isVisible());
    EXPECT_EQ(board.BkgRect->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
}

TEST_F(OrvelBoardTest, ShowingKeepsTheToolAndShowsTheMirrorOnlyWithTheStationConsole) {
    TBoardForm board(nullptr, display);
    board.Tool = 1;
    board.show();
    EXPECT_EQ(board.Tool, 1);
    EXPECT_EQ(board.BarRect->x(), (kScreenWidth - 622) / 2);
    EXPECT_EQ(shell.create_calls, 0);
    board.hide();

    QString asked_class;
    QString asked_caption;
    SetVisibleWindowProbe([&](const QString& window_class, const QString& caption) {
        asked_class = window_class;
        asked_caption = caption;
        return true;
    });
    board.show();
    EXPECT_EQ(asked_class, QStringLiteral("FMTStationForm"));
    EXPECT_EQ(asked_caption, QStringLiteral("Polvane控制台"));
    EXPECT_EQ(shell.create_calls, 1);
    EXPECT_TRUE(shell.visible);
    board.hide();
    EXPECT_FALSE(shell.visible);
}

TEST_F(OrvelBoardTest, ShowingAPageAlwaysResetsTheView) {
    TBoardForm board(nullptr, display);
    board.Zoom = 3.0;
    board.ScrollX = 12;
    board.ShowPage(0);
    EXPECT_DOUBLE_EQ(board.Zoom, 1.0);
    EXPECT_EQ(board.ScrollX, 0);
}

TEST_F(OrvelBoardTest, PaintsIntoTheVisibleMirrorAndOpensTheEraserOnAnEmptyPage) {
    shell.created = true;
    shell.visible = true;
    shell.mirror = QImage(kScreenWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    shell.mirror.fill(Qt::transparent);
    TBoardForm board(nullptr, display);
    board.show();
    Painted(&board);
    EXPECT_TRUE(IsGreenBoard(shell.mirror.pixel(100, 100)));

    board.EraserImgClick();
    EXPECT_EQ(board.Tool, 1);
    EXPECT_TRUE(board.EraserrRect->isVisible());
}

}  // namespace
}  // namespace board::testing_support
