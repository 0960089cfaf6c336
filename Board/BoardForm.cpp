#include "Board/BoardForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

#include <stdexcept>

#include "Board/BoardErrors.h"
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Board/ContainerServices.h"
#include "Board/PageBackground.h"
#include "Board/PageList.h"
#include "Board/PixelBlend.h"
#include "Board/RenderOperation.h"
#include "Board/ShellServices.h"
#include "Board/WindowProbe.h"
#include "Common/DisplayList.h"
#include "Common/SysConfig.h"

namespace board {

uint8_t BoardSpan = 0;

namespace {

// The window of another program whose presence makes the shell's board show its mirror form.
constexpr const char* kStationConsoleClass = "FMTStationForm";
constexpr const char* kStationConsoleCaption = "Polvane控制台";

QRect DisplayRect(const common::TNvDisplay* display) {
    return common::GetDisplayBounds(display).ToQRect();
}

}  // namespace

TBoardForm::TBoardForm(QWidget* owner, common::HostBuild build)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), build_(build) {
    LoadDesign();
}

TBoardForm::TBoardForm(QWidget* owner, BoardContainer* container)
    : TBoardForm(owner, common::HostBuild::Kelvane) {
    if (container == nullptr || container->Display() == nullptr) {
        throw std::invalid_argument("a board needs its screen's container and display");
    }
    if (!common::SysConfig) {
        throw std::logic_error("a board is constructed before the settings are loaded");
    }
    const common::TSysConfig& config = *common::SysConfig;
    Container = container;
    Construct(DisplayRect(container->Display()),
              BoardDefaults{config.MaxWidth, config.MaxHeight, config.PenColor, config.PenWidth,
                            config.PenModel, config.Bkg, config.GridType, config.GridSize});
}

TBoardForm::TBoardForm(QWidget* owner, const common::TNvDisplay& display)
    : TBoardForm(owner, common::HostBuild::Orvel) {
    const ShellBoardSettings settings = RequireShellServices().BoardSettings();
    Construct(DisplayRect(&display),
              BoardDefaults{settings.MaxWidth, settings.MaxHeight, settings.PenColor, settings.PenWidth,
                            settings.PenModel, settings.Bkg, settings.GridType, settings.GridSize});
    if (settings.AutoEnter) {
        show();
    }
}

TBoardForm::~TBoardForm() = default;

void TBoardForm::Construct(const QRect& bounds, const BoardDefaults& defaults) {
    BoardMaxWidth = defaults.MaxWidth;
    BoardMaxHeight = defaults.MaxHeight;
    ColorIndex = defaults.PenColor;
    WidthIndex = defaults.PenWidth;
    PenModel = defaults.PenModel;
    DefBkg = defaults.Bkg;
    DefGridType = defaults.GridType;
    DefGridSize = defaults.GridSize;
    CompleteBoardResources();

    EraseRect.reset();
    setGeometry(bounds);
    PlaceAnchoredControls();

    InkBitmap = QImage(BoardMaxWidth, BoardMaxHeight, kLayerFormat);
    InkBitmap.fill(Qt::transparent);
    LoadPanelPictures();

    BarRect->hide();
    HidePanels();
    PageBmp = QImage(80, 60, kLayerFormat);
    PageBmp.fill(Qt::transparent);
    Thum = std::make_unique<TThum>();
    Thum->OnNavLeft = [this](TThum&) { NavButtonClick(kNavLeft); };
    Thum->OnNavUp = [this](TThum&) { NavButtonClick(kNavUp); };
    Thum->OnNavRight = [this](TThum&) { NavButtonClick(kNavRight); };
    Thum->OnNavDown = [this](TThum&) { NavButtonClick(kNavDown); };
    Thum->OnNavZoomOut = [this](TThum&) { NavButtonClick(kNavZoomOut); };
    Thum->OnNavZoomIn = [this](TThum&) { NavButtonClick(kNavZoomIn); };

    NewPage();
    HidePanels();
    UpdateToolBar();
}

TPage* TBoardForm::ShownPage() const {
    return Pages.Find(PageIndex);
}

TBoardForm* TBoardForm::OtherBoard() const {
    const ContainerServices* services =
        build_ == common::HostBuild::Kelvane ? GetContainerServices() : nullptr;
    if (services == nullptr || services->RightContainer() == nullptr) {
        return nullptr;
    }
    BoardContainer* left = services->LeftContainer();
    BoardContainer* other = Container == left ? services->RightContainer() : left;
    TBoardForm* board = other != nullptr ? other->BoardForm() : nullptr;
    return board == this ? nullptr : board;
}

void TBoardForm::ShowPage(int index) {
    TPage& page = Pages.At(index);
    // Built before anything is released, so a vanished picture leaves page, background and view as they were.
    QImage background = BuildDisplayBackground(page, size());
    FinishOpenStroke();

    BkgBitmap = std::move(background);
    ReplayPage(page, BkgBitmap, InkBitmap);
    PageIndex = index;

    const TBoardForm* other = OtherBoard();
    if (other != nullptr && other->PageIndex == index) {
        Zoom = other->Zoom;
        ScrollX = other->ScrollX;
        ScrollY = other->ScrollY;
    } else {
        Zoom = 1.0;
        ScrollX = 0;
        ScrollY = 0;
    }
    RefreshNavigator();
    Tool = 0;
    UpdateToolBar();
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::UpdateToolBar() {
    if (build_ == common::HostBuild::Kelvane) {
        DrawPageIndicator(false);
    } else {
        PageLabel->setText(QString::asprintf("%d/%d", PageIndex + 1, Pages.Count()));
    }
    const TPage* page = ShownPage();
    PriorImg->setEnabled(PageIndex > 0);
    NextImg->setEnabled(PageIndex < Pages.Count() - 1);
    UndoImg->setEnabled(page != nullptr && page->HasOperations());
    SaveImg->setEnabled(Pages.AnyHasOperations());

    const auto picture = [](int row, int state) { return ToolBtnBmps[size_t(row)][size_t(state)]; };
    PriorImg->SetBitmap(picture(0, PriorImg->isEnabled() ? 0 : 2));
    NextImg->SetBitmap(picture(1, NextImg->isEnabled() ? 0 : 2));
    CreateImg->SetBitmap(picture(2, CreateImg->isEnabled() ? 0 : 2));
    BoardImg->SetBitmap(picture(3, BoardRect->isVisibleTo(this) ? 1 : 0));
    PenImg->SetBitmap(picture(4, Tool == 0 ? 1 : 0));
    EraserImg->SetBitmap(picture(5, Tool != 0 ? 1 : 0));
    UndoImg->SetBitmap(picture(6, UndoImg->isEnabled() ? 0 : 2));
    SaveImg->SetBitmap(picture(7, 0));
    CloseImg->SetBitmap(picture(8, 0));
    UpdateSelection();
}

void TBoardForm::UpdateSelection() {
    // Values come unchecked from the settings file and the page: a frame without a matching choice stays.
    const auto place = [](BoardRectangle* frame, const auto& choices, int index) {
        if (index >= 0 && static_cast<size_t>(index) < choices.size()) {
            frame->move(choices[static_cast<size_t>(index)]->x() - 2, frame->y());
        }
    };
    place(ColorSelectRect, ColorRects, ColorIndex);
    place(ThicknessSelectRect, WidthRects, WidthIndex);
    place(ModelSelectRect, ModelImgs, PenModel);
    if (const TPage* page = ShownPage()) {
        place(BkgSelectRect, BkgImgs, page->Background);
        place(TypeSelectRect, GridTypeImgs, page->GridType);
        place(SizeSelectRect, GridSizeImgs, page->GridSize);
    }
    place(EraserSelectRect, EraserImgs, Tool == 2 ? 1 : 0);
}

void TBoardForm::CreateImgClick() {
    NewPage();
    HidePanels();
    UpdateToolBar();
}

void TBoardForm::HidePanels() {
    PenRect->hide();
    EraserrRect->hide();
    BoardRect->hide();
}

void TBoardForm::FormShow() {
    if (build_ == common::HostBuild::Kelvane) {
        Tool = 0;
        const QRect own = DisplayRect(Container->Display());
        const int offset = own.left() - x();
        BarRect->move(offset + static_cast<int>(0.5 * (own.width() - BarRect->width())), BarRect->y());
        PenRect->move(offset + static_cast<int>(0.5 * (own.width() - PenRect->width())), PenRect->y());
    } else {
        BarRect->move(static_cast<int>(0.5 * (width() - BarRect->width())), BarRect->y());
        PenRect->move(static_cast<int>(0.5 * (width() - PenRect->width())), PenRect->y());
        if (VisibleWindowExists(QString::fromLatin1(kStationConsoleClass),
                                QString::fromUtf8(kStationConsoleCaption))) {
            RequireShellServices().CreateBoardDisplayForm().Show();
        }
    }
    BarRect->show();
    BkgRect->setGeometry(0, 0, width(), height());
}

void TBoardForm::FormHide() {
    FinishOpenStroke();
    if (build_ == common::HostBuild::Orvel) {
        if (BoardDisplay* mirror = RequireShellServices().BoardDisplayForm()) {
            mirror->Hide();
        }
    }
}

void TBoardForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        RunGuarded(this, [this] { FormShow(); });
    }
}

void TBoardForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        RunGuarded(this, [this] { FormHide(); });
    }
}

void TBoardForm::closeEvent(QCloseEvent* event) {
    // Alt+F4 and the like leave the board as it is; only its close button hides it.
    event->ignore();
}

void TBoardForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceAnchoredControls();
}

void TBoardForm::EnsureFormCanvas() {
    if (form_canvas_.size() != size()) {
        form_canvas_ = QImage(size(), kLayerFormat);
        form_canvas_.fill(Qt::transparent);
    }
}

void TBoardForm::InvalidateForm() {
    if (!form_canvas_.isNull()) {
        form_canvas_.fill(Qt::transparent);
    }
    BkgRect->update();
    update();
}

void TBoardForm::BkgRectPaint(QPainter& painter) {
    painter.fillRect(rect(), QColor::fromRgba(0xFFFFFFFF));
    if (!InkBitmap.isNull()) {
        const TPage* page = ShownPage();
        // Without a background (a page whose picture vanished) the ink alone bounds the paint area.
        const QSize layer = BkgBitmap.isNull() ? InkBitmap.size() : BkgBitmap.size();
        const QSize area =
            PaintArea(page != nullptr ? page->MaxX : 0, page != nullptr ? page->MaxY : 0, size(), layer);
        if (const auto rects = VisiblePaintRects(View(), size(), area)) {
            const auto draw_layers = [&](QPainter& target) {
                target.setRenderHint(QPainter::SmoothPixmapTransform, false);
                if (!BkgBitmap.isNull()) {
                    target.drawImage(rects->Destination, BkgBitmap, rects->Source);
                }
                target.drawImage(rects->Destination, InkBitmap, rects->Source);
            };
            draw_layers(painter);
            // The shell's mirror on the second display shows the same parts in the same places.
            ShellServices* shell = build_ == common::HostBuild::Orvel ? GetShellServices() : nullptr;
            BoardDisplay* mirror = shell != nullptr ? shell->BoardDisplayForm() : nullptr;
            if (mirror != nullptr && mirror->IsVisible()) {
                {
                    QPainter mirror_painter(&mirror->MirrorBitmap());
                    draw_layers(mirror_painter);
                }
                mirror->EndUpdate();
            }
        }
    }
    if (!form_canvas_.isNull()) {
        painter.drawImage(QPoint(0, 0), form_canvas_);
    }
    if (EraseRect) {
        painter.setPen(FrameBrush);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*EraseRect);
    }
    if (Thum) {
        Thum->NavLeft = width() - 4 - Thum->ContentWidth;
        Thum->NavTop = 0;
        painter.drawImage(QPoint(Thum->NavLeft, Thum->NavTop), Thum->NavBitmap,
                          QRect(0, 0, Thum->ContentWidth + 4, Thum->ContentHeight + 4));
    }
}

}  // namespace board
