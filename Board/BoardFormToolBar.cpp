// The board's tool bar and its three panels: hover pictures, the buttons' clicks and the choices in the
// pen, background and eraser panels.
#include "Board/BoardErrors.h"
#include "Board/BoardForm.h"
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "Board/PageSaver.h"
#include "Board/PenStamps.h"
#include "Board/ShellServices.h"
#include "Common/Utils.h"

namespace board {

namespace {

const QImage& ToolPicture(int row, int state) {
    return ToolBtnBmps[static_cast<size_t>(row)][static_cast<size_t>(state)];
}

}  // namespace

void TBoardForm::BindToolBar() {
    const auto guarded = [this](auto work) { return [this, work] { RunGuarded(this, work); }; };
    for (BoardImage* image :
         {PriorImg, NextImg, CreateImg, BoardImg, PenImg, EraserImg, UndoImg, SaveImg, CloseImg}) {
        image->SetOnMouseEnter(guarded([this, image] { PriorImgMouseEnter(image); }));
        image->SetOnMouseLeave(guarded([this, image] { PriorImgMouseLeave(image); }));
    }
    PriorImg->SetOnClick(guarded([this] { PriorImgClick(); }));
    NextImg->SetOnClick(guarded([this] { NextImgClick(); }));
    BoardImg->SetOnClick(guarded([this] { BoardImgClick(); }));
    PenImg->SetOnClick(guarded([this] { PenImgClick(); }));
    EraserImg->SetOnClick(guarded([this] { EraserImgClick(); }));
    UndoImg->SetOnClick(guarded([this] { UndoImgClick(); }));
    SaveImg->SetOnClick(guarded([this] { SaveImgClick(); }));
    CloseImg->SetOnClick(guarded([this] { CloseImgClick(); }));
    if (PageImg != nullptr) {
        PageImg->SetOnClick(guarded([this] { PageImgClick(); }));
    }
    for (BoardRectangle* swatch : ColorRects) {
        swatch->SetOnClick(guarded([this, swatch] { ColorRedRectClick(swatch->Tag()); }));
    }
    for (BoardRectangle* width_choice : WidthRects) {
        width_choice->SetOnClick(guarded([this, width_choice] { Width1RectClick(width_choice->Tag()); }));
    }
    for (BoardImage* model : ModelImgs) {
        model->SetOnClick(guarded([this, model] { ModelSoftImgClick(model->Tag()); }));
    }
    for (BoardImage* background : BkgImgs) {
        background->SetOnClick(guarded([this, background] { BoardGreenImgClick(background->Tag()); }));
    }
    for (BoardImage* grid_type : GridTypeImgs) {
        grid_type->SetOnClick(guarded([this, grid_type] { TypeNoneImgClick(grid_type->Tag()); }));
    }
    for (BoardImage* grid_size : GridSizeImgs) {
        grid_size->SetOnClick(guarded([this, grid_size] { SizeXiaoImgClick(grid_size->Tag()); }));
    }
    EraserImgs[0]->SetOnClick(guarded([this] { EraserRectImgClick(EraserImgs[0]->Tag()); }));
    EraserImgs[1]->SetOnClick(guarded([this] { EraserRectImgClick(EraserImgs[1]->Tag()); }));
    EraserImgs[2]->SetOnClick(guarded([this] { EraserCleanImgClick(); }));
}

void TBoardForm::PriorImgMouseEnter(BoardImage* image) {
    if (image->isEnabled()) {
        image->SetBitmap(ToolPicture(image->Tag(), 1));
    }
}

void TBoardForm::PriorImgMouseLeave(BoardImage* image) {
    if (!image->isEnabled()) {
        return;
    }
    bool active = false;
    if (image == BoardImg) {
        active = BoardRect->isVisibleTo(this);
    } else if (image == PenImg) {
        active = Tool == 0;
    } else if (image == EraserImg) {
        active = Tool != 0;
    }
    image->SetBitmap(ToolPicture(image->Tag(), active ? 1 : 0));
}

void TBoardForm::PlacePanelAbove(QWidget* panel, const QWidget* button) {
    const int x = static_cast<int>(BarRect->x() + button->x() - (panel->width() - button->width()) * 0.5);
    panel->move(x, BarRect->y() - panel->height());
}

void TBoardForm::PriorImgClick() {
    if (PageIndex > 0) {
        ShowPage(PageIndex - 1);
    }
    HidePanels();
    UpdateToolBar();
}

void TBoardForm::NextImgClick() {
    if (PageIndex < Pages.Count() - 1) {
        ShowPage(PageIndex + 1);
    }
    HidePanels();
    UpdateToolBar();
}

void TBoardForm::BoardImgClick() {
    PlacePanelAbove(BoardRect, BoardImg);
    BoardRect->setVisible(!BoardRect->isVisibleTo(this));
    PenRect->hide();
    EraserrRect->hide();
    UpdateToolBar();
}

void TBoardForm::PenImgClick() {
    Tool = 0;
    PlacePanelAbove(PenRect, PenImg);
    PenRect->setVisible(!PenRect->isVisibleTo(this));
    EraserrRect->hide();
    BoardRect->hide();
    UpdateToolBar();
}

void TBoardForm::EraserImgClick() {
    const TPage* page = ShownPage();
    // Nothing to erase on a page without operations; the shell's board opens the eraser all the same.
    if (build_ == common::HostBuild::Kelvane && (page == nullptr || !page->HasOperations())) {
        return;
    }
    Tool = 1;
    PlacePanelAbove(EraserrRect, EraserImg);
    EraserrRect->setVisible(!EraserrRect->isVisibleTo(this));
    PenRect->hide();
    BoardRect->hide();
    UpdateToolBar();
}

void TBoardForm::SaveImgClick() {
    SavePages();
}

void TBoardForm::SavePages() {
    if (!folder_picker_) {
        folder_picker_ = std::make_unique<DirectoryDialogPicker>(this);
    }
    board::SavePages(*folder_picker_, Pages, PageIndex, size());
}

void TBoardForm::CloseImgClick() {
    if (build_ == common::HostBuild::Kelvane) {
        hide();
        return;
    }
    BarRect->hide();
    HidePanels();
    RequireShellServices().MainImageClick();
}

void TBoardForm::ColorRedRectClick(int tag) {
    ColorIndex = tag;
    SetPenColor(ValidColorIndex(ColorIndex));
    UpdateSelection();
}

void TBoardForm::Width1RectClick(int tag) {
    WidthIndex = tag;
    UpdateSelection();
}

void TBoardForm::ModelSoftImgClick(int tag) {
    PenModel = tag;
    UpdateSelection();
}

void TBoardForm::ChoosePageLook(int TPage::*field, int32_t& next_pages, int tag) {
    TPage* page = ShownPage();
    if (page == nullptr) {
        return;
    }
    // The shown page keeps its own choice; the form's copy seeds the pages made next.
    next_pages = tag;
    page->*field = tag;
    ShowPage(PageIndex);
}

void TBoardForm::BoardGreenImgClick(int tag) {
    const TPage* page = ShownPage();
    // The screen background needs the page's own picture.
    if (page != nullptr && tag == kBackgroundPicture && common::IsEmptyOrZero(page->BkgFile)) {
        return;
    }
    ChoosePageLook(&TPage::Background, DefBkg, tag);
}

void TBoardForm::TypeNoneImgClick(int tag) {
    ChoosePageLook(&TPage::GridType, DefGridType, tag);
}

void TBoardForm::SizeXiaoImgClick(int tag) {
    ChoosePageLook(&TPage::GridSize, DefGridSize, tag);
}

void TBoardForm::EraserRectImgClick(int tag) {
    Tool = tag;
    UpdateSelection();
}

}  // namespace board
