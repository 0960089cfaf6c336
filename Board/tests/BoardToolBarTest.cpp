// The tool bar and its panels on a real board: panels, selection frames and refusals, the erasers, undo,
// clean page and saving the pages.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "BoardFormTestSupport.h"
#include "BoardTestSupport.h"

namespace board::testing_support {
namespace {

void Click(QWidget* control) {
    const QPointF centre(control->width() / 2.0, control->height() / 2.0);
    SendMouse(control, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SendMouse(control, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

class FixedFolder : public FolderPicker {
  public:
    explicit FixedFolder(QString folder) : folder_(std::move(folder)) {}
    bool SelectDirectory(const QString&, const QString&, QString& folder) override {
        folder = folder_;
        return true;
    }

  private:
    QString folder_;
};

class ToolBarTest : public SingleBoardTest {
  protected:
    void SetUp() override {
        SingleBoardTest::SetUp();
        board->PenModel = 1;
    }
    void Stroke() { MouseStroke(board, {QPoint(100, 200), QPoint(300, 200)}); }
};

TEST_F(ToolBarTest, EraserIsRefusedOnAnEmptyPage) {
    Click(board->EraserImg);
    EXPECT_EQ(board->Tool, 0);
    EXPECT_FALSE(board->EraserrRect->isVisible());
    // The erasers themselves do nothing there either.
    board->Tool = 1;
    MouseStroke(board, {QPoint(100, 100), QPoint(150, 100)});
    board->Tool = 2;
    MouseStroke(board, {QPoint(100, 100), QPoint(150, 100), QPoint(150, 150)});
    EXPECT_TRUE(Page().Operations.empty());
    EXPECT_FALSE(board->EraseRect);
    EXPECT_EQ(board->GestureState, 0);
}

TEST_F(ToolBarTest, PanelsOpenAboveTheirButtonsAndMoveTheirFrames) {
    Stroke();
    Click(board->EraserImg);
    EXPECT_EQ(board->Tool, 1);
    ASSERT_TRUE(board->EraserrRect->isVisible());
    EXPECT_EQ(board->EraserrRect->y(), board->BarRect->y() - board->EraserrRect->height());
    EXPECT_EQ(board->EraserrRect->x(), static_cast<int>(board->BarRect->x() + board->EraserImg->x() -
                                                        (board->EraserrRect->width() - 60) * 0.5));
    EXPECT_EQ(board->EraserImg->Bitmap(), ToolBtnBmps[5][1]);
    Click(board->EraserImgs[1]);  // the lasso
    EXPECT_EQ(board->Tool, 2);
    EXPECT_EQ(board->EraserSelectRect->x(), board->EraserImgs[1]->x() - 2);

    // The pen button brings the pen back and opens its panel, closing the eraser's.
    Click(board->PenImg);
    EXPECT_EQ(board->Tool, 0);
    EXPECT_TRUE(board->PenRect->isVisible());
    EXPECT_FALSE(board->EraserrRect->isVisible());
    Click(board->ColorRects[3]);
    EXPECT_EQ(board->ColorIndex, 3);
    EXPECT_EQ(TintIndex, 3);
    EXPECT_EQ(board->ColorSelectRect->x(), board->ColorRects[3]->x() - 2);
    Click(board->WidthRects[2]);
    EXPECT_EQ(board->WidthIndex, 2);
    EXPECT_EQ(board->ThicknessSelectRect->x(), board->WidthRects[2]->x() - 2);
    Click(board->ModelImgs[0]);
    EXPECT_EQ(board->PenModel, 0);
    EXPECT_EQ(board->ModelSelectRect->x(), board->ModelImgs[0]->x() - 2);
    Click(board->PenImg);  // a second click closes it
    EXPECT_FALSE(board->PenRect->isVisible());

    // The background panel: black with a tian grid on this page; a new page takes them too.
    Click(board->BoardImg);
    ASSERT_TRUE(board->BoardRect->isVisible());
    EXPECT_EQ(board->BoardImg->Bitmap(), ToolBtnBmps[3][1]);
    Click(board->BkgImgs[1]);
    Click(board->GridTypeImgs[1]);
    EXPECT_EQ(Page().Background, kBackgroundBlack);
    EXPECT_EQ(Page().GridType, kGridTian);
    EXPECT_EQ(board->BkgSelectRect->x(), board->BkgImgs[1]->x() - 2);
    EXPECT_EQ(board->TypeSelectRect->x(), board->GridTypeImgs[1]->x() - 2);
    // The screen background is refused on a page without a picture.
    Click(board->BkgImgs[3]);
    EXPECT_EQ(Page().Background, kBackgroundBlack);
    const int first = board->PageIndex;
    Click(board->CreateImg);
    EXPECT_FALSE(board->BoardRect->isVisible());
    EXPECT_EQ(Page().Background, kBackgroundBlack);
    EXPECT_EQ(Page().GridType, kGridTian);
    Click(board->PriorImg);
    EXPECT_EQ(board->PageIndex, first);
    Click(board->PriorImg);  // on the first page: nothing but closing the panels
    EXPECT_EQ(board->PageIndex, first);
}

TEST_F(ToolBarTest, HoverShowsTheOverPicture) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(board->SaveImg, &enter);
    // Save is disabled with no ink anywhere: no hover look.
    EXPECT_EQ(board->SaveImg->Bitmap(), ToolBtnBmps[7][0]);
    QApplication::sendEvent(board->CreateImg, &enter);
    EXPECT_EQ(board->CreateImg->Bitmap(), ToolBtnBmps[2][1]);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(board->CreateImg, &leave);
    EXPECT_EQ(board->CreateImg->Bitmap(), ToolBtnBmps[2][0]);
    QApplication::sendEvent(board->PenImg, &leave);
    EXPECT_EQ(board->PenImg->Bitmap(), ToolBtnBmps[4][1]);  // the pen is the tool
}

TEST_F(ToolBarTest, SingleClickEraseWipesAgainOnReplay) {
    Stroke();
    ASSERT_TRUE(IsRed(Painted(board).pixel(200, 200)));
    board->Tool = 1;
    SendMouse(board, QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, QPointF(200, 200), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Page().Operations.back()->Kind, kRectErase);
    EXPECT_EQ(qAlpha(board->InkBitmap.pixel(200, 200)), 0);
    EXPECT_TRUE(board->EraseRect);  // the square stays until the next press
    EXPECT_FALSE(IsRed(Painted(board).pixel(200, 200)));
    EXPECT_TRUE(IsRed(Painted(board).pixel(290, 200)));

    // A later stroke and its undo replay the page: the click's square is wiped again.
    board->Tool = 0;
    MouseStroke(board, {QPoint(100, 300), QPoint(300, 300)});
    Click(board->UndoImg);
    EXPECT_EQ(Page().Operations.back()->Kind, kRectErase);
    EXPECT_EQ(qAlpha(board->InkBitmap.pixel(200, 200)), 0);
    EXPECT_GT(qAlpha(board->InkBitmap.pixel(290, 200)), 0);
    // Undo of the erase brings the ink back.
    Click(board->UndoImg);
    EXPECT_GT(qAlpha(board->InkBitmap.pixel(200, 200)), 0);
}

TEST_F(ToolBarTest, RectEraserDragAndHover) {
    Stroke();
    board->Tool = 1;
    // Hovering shows the square and erases nothing.
    SendMouse(board, QEvent::MouseMove, QPointF(200, 200), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(board->EraseRect);
    EXPECT_EQ(*board->EraseRect, QRectF(150, 150, 100, 100));
    EXPECT_GT(qAlpha(board->InkBitmap.pixel(200, 200)), 0);
    MouseStroke(board, {QPoint(120, 200), QPoint(160, 200), QPoint(160, 200), QPoint(280, 200)});
    const TOperation& erase = *Page().Operations.back();
    EXPECT_EQ(erase.Segments.front().Points.size(), 3u);  // the repeated square is not recorded again
    for (int x : {120, 200, 280}) {
        EXPECT_EQ(qAlpha(board->InkBitmap.pixel(x, 200)), 0) << x;
    }
}

TEST_F(ToolBarTest, LassoErasesInsideItsPathAtRelease) {
    Stroke();
    board->Tool = 2;
    MouseStroke(board, {QPoint(150, 150), QPoint(250, 150), QPoint(250, 250), QPoint(150, 250)});
    const TOperation& lasso = *Page().Operations.back();
    EXPECT_EQ(lasso.Kind, kLassoErase);
    EXPECT_EQ(lasso.Segments.front().Points.front().X, 150);
    // Inside: the background copy, outside the ink stays.
    EXPECT_TRUE(IsGreenBoard(board->InkBitmap.pixel(200, 200)));
    EXPECT_TRUE(IsRed(board->InkBitmap.pixel(110, 200)));
}

TEST_F(ToolBarTest, CleanPageAsksAndRemoves) {
    Stroke();
    QString asked;
    bool answer = false;
    board->SetCleanQuestion([&](const QString& text) {
        asked = text;
        return answer;
    });
    Click(board->EraserImg);
    Click(board->EraserImgs[2]);
    EXPECT_EQ(asked, QStringLiteral("清屏将清除本页全部内容，且不能恢复！请确认是否继续？"));
    EXPECT_EQ(Page().Operations.size(), 1u);
    answer = true;
    Click(board->EraserImgs[2]);
    EXPECT_TRUE(Page().Operations.empty());
    EXPECT_FALSE(IsRed(Painted(board).pixel(200, 200)));
    EXPECT_EQ(board->Tool, 0);
    // Nothing to undo, nothing to ask.
    Click(board->UndoImg);
    asked.clear();
    board->EraserCleanImgClick();
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ToolBarTest, CleanPageAsksInAWarningBoxWithYesAsTheDefault) {
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        if (Page().Operations.empty()) {
            Stroke();
        }
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
        WhenMessageBoxShown([&](const QMessageBox& box) {
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            default_button = box.standardButton(box.defaultButton());
            return answer;
        });
        board->EraserCleanImgClick();
        EXPECT_EQ(text, QStringLiteral("清屏将清除本页全部内容，且不能恢复！请确认是否继续？"));
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(default_button, QMessageBox::Yes);
        EXPECT_EQ(Page().Operations.empty(), answer == QMessageBox::Yes) << "answered " << answer;
        EXPECT_EQ(IsRed(Painted(board).pixel(200, 200)), answer == QMessageBox::No);
    }
}

TEST_F(ToolBarTest, SaveWritesTheInkedPagesUpToTheShownOne) {
    Stroke();
    Click(board->CreateImg);
    Click(board->CreateImg);  // the blank page is reused
    EXPECT_EQ(Pages.Count(), 2);
    QTemporaryDir folder;
    board->SetFolderPicker(std::make_unique<FixedFolder>(folder.path()));
    Click(board->SaveImg);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"0.jpg"}));
    EXPECT_EQ(QImage(folder.path() + "/0.jpg").size(), QSize(300, 200));
}

TEST_F(ToolBarTest, CloseHidesTheBoard) {
    ASSERT_TRUE(board->isVisible());
    Click(board->CloseImg);
    EXPECT_FALSE(board->isVisible());
}

}  // namespace
}  // namespace board::testing_support
