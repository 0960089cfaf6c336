// The board's erasers: the rectangle eraser's square that wipes where it passes, the lasso (its path is
// the pointer road's; its wipe is the replay at release), undo and clean page. Erases are operations of
// the page like strokes, so a replay or an undo treats them alike.
#include <QMessageBox>
#include <QPainter>

#include "Board/BoardErrors.h"
#include "Board/BoardForm.h"
#include "Board/EraserGeometry.h"
#include "Board/PageList.h"
#include "Board/RenderOperation.h"

namespace board {

namespace {

constexpr const char* kCleanQuestion = "清屏将清除本页全部内容，且不能恢复！请确认是否继续？";

}  // namespace

void TBoardForm::ClearInk(const TOperationPoint& square) {
    QPainter painter(&InkBitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(ErasedRect(square), Qt::transparent);
}

void TBoardForm::RectEraserDown(TPage& page, int x, int y, uint32_t stamp) {
    if (!page.HasOperations()) {
        return;
    }
    EraseRect = EraserFormRect(x, y, Zoom, size());
    const TOperationPoint square = EraserCanvasSquare(x, y, View(), stamp);
    auto operation = std::make_unique<TOperation>();
    operation->Kind = kRectErase;
    operation->Stamp = stamp;
    operation->AppendPoint(square);
    page.AppendOperation(std::move(operation));
    ClearInk(square);
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::RectEraserMove(TPage* page, int x, int y, bool pressed, uint32_t stamp) {
    EraseRect.reset();
    if (page == nullptr || !page->HasOperations()) {
        return;
    }
    EraseRect = EraserFormRect(x, y, Zoom, size());
    if (pressed && GestureState == 1) {
        const TOperationPoint square = EraserCanvasSquare(x, y, View(), stamp);
        TOperation* erase = page->LastOperation();
        // Another board on the same page may have added an operation since this erase began.
        if (erase->Kind == kRectErase && !erase->Segments.back().Points.empty() &&
            !(erase->Segments.back().Points.back() == square)) {
            erase->AppendPoint(square);
        }
        ClearInk(square);
    }
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::LassoDown(TPage& page, int x, int y, uint32_t stamp) {
    if (!page.HasOperations()) {
        return;
    }
    auto operation = std::make_unique<TOperation>();
    operation->Kind = kLassoErase;
    operation->Stamp = stamp;
    operation->AppendPoint(TOperationPoint{stamp, x, y, 0, 0});
    BeginStroke(page, std::move(operation));
}

void TBoardForm::UndoImgClick() {
    TPage* page = ShownPage();
    if (page == nullptr || !page->HasOperations()) {
        return;
    }
    // A stroke still being drawn is finished first, so undo removes what the teacher sees last.
    FinishOpenStroke();
    page->Undo();
    ReplayPage(*page, BkgBitmap, InkBitmap);
    RefreshNavigator();
    UpdateToolBar();
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::EraserCleanImgClick() {
    TPage* page = ShownPage();
    if (page == nullptr || !page->HasOperations()) {
        return;
    }
    const QString question = QString::fromUtf8(kCleanQuestion);
    const bool confirmed =
        clean_question_ ? clean_question_(question)
                        : QMessageBox::warning(this, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                               QMessageBox::Yes) == QMessageBox::Yes;
    if (!confirmed) {
        return;
    }
    ForgetOpenStroke();
    // The page may have changed while the question was open; clean the one that is shown now.
    page = ShownPage();
    if (page == nullptr) {
        return;
    }
    page->Clean();
    ShowPage(PageIndex);
}

}  // namespace board
