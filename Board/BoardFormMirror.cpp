// Two boards on one page behave as two views of one board: every finished change on one is copied to the
// other. The span toggle stretches one board over both screens and hides the other.
#include "Board/BoardForm.h"
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/ContainerServices.h"
#include "Common/DisplayList.h"

namespace board {

void TBoardForm::MirrorToOtherBoard() {
    TBoardForm* other = OtherBoard();
    if (other == nullptr || other->PageIndex != PageIndex) {
        return;
    }
    other->SetView(View());
    // Shared until either side draws, then copied: the same pixels as a full copy, without its cost.
    other->InkBitmap = InkBitmap;
    other->Thum->NavBitmap = Thum->NavBitmap;
    other->RepaintFromLayers();
}

void TBoardForm::RepaintFromLayers() {
    // The live pieces of a stroke this board is drawing stay: only the layers changed.
    BkgRect->update();
    update();
}

void TBoardForm::PageImgClick() {
    const ContainerServices* services = GetContainerServices();
    if (build_ != common::HostBuild::Kelvane || services == nullptr || Container == nullptr) {
        return;
    }
    const bool was_spanning = BoardSpan != 0;
    BoardSpan = was_spanning ? 0 : 1;
    QRect target = common::GetDisplayBounds(Container->Display()).ToQRect();
    if (!was_spanning) {
        if (TBoardForm* other = OtherBoard(); other != nullptr && other->BarRect->isVisibleTo(other)) {
            other->BarRect->hide();
            other->PenRect->hide();
            other->BoardRect->hide();
            other->EraserrRect->hide();
            other->hide();
        }
        target = services->StationFormBounds();
    }
    setGeometry(target);
    const QRect own = common::GetDisplayBounds(Container->Display()).ToQRect();
    const int offset = own.left() - x();
    BarRect->move(static_cast<int>((own.width() - BarRect->width()) * 0.5 + offset), BarRect->y());
    PenRect->move(static_cast<int>((own.width() - PenRect->width()) * 0.5 + offset), PenRect->y());
    BkgRect->setGeometry(0, 0, width(), height());
}

}  // namespace board
