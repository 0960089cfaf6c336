// The board form's design: its controls, their places, anchors and looks, and the pictures of the panels.
#include <QGraphicsDropShadowEffect>
#include <QLabel>

#include "Board/BoardErrors.h"
#include "Board/BoardForm.h"
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Common/Utils.h"

namespace board {

namespace {

constexpr int kDesignWidth = 1280;
constexpr int kDesignHeight = 720;
constexpr QRgb kPanelFill = 0xFFCCCCCC;
constexpr QRgb kSelectionStroke = 0xFF1E78E6;
constexpr int kChoiceY = 41;
constexpr int kChoiceSide = 26;
constexpr int kSelectionY = 39;
constexpr int kSelectionSide = 30;

QLabel* NewLabel(QWidget* parent, const QString& text, const QRect& geometry, int font_size,
                 Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPixelSize(font_size);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

BoardRectangle* NewSelectionFrame(QWidget* panel, const QString& name, int x) {
    RectangleLook look;
    look.stroke = QColor::fromRgba(kSelectionStroke);
    look.stroke_width = 2.0;
    auto* frame =
        new BoardRectangle(panel, name, QRect(x, kSelectionY, kSelectionSide, kSelectionSide), look);
    frame->SetPointerTransparent();
    return frame;
}

BoardImage* NewChoiceImage(QWidget* panel, const QString& name, int x, int tag) {
    return new BoardImage(panel, name, QRect(x, kChoiceY, kChoiceSide, kChoiceSide), tag);
}

QImage Picture(const char* name) {
    QImage picture;
    common::LoadResourceBitmap(picture, QString::fromLatin1(name));
    return picture;
}

}  // namespace

void TBoardForm::AnchorToBottom(QWidget* control) {
    bottom_anchored_.emplace_back(control, kDesignHeight - control->y() - control->height());
}

void TBoardForm::PlaceAnchoredControls() {
    if (BkgRect == nullptr) {
        return;  // the design is still being built
    }
    for (const auto& [control, bottom_margin] : bottom_anchored_) {
        control->move(control->x(), height() - bottom_margin - control->height());
    }
    if (build_ == common::HostBuild::Orvel) {
        BkgRect->setGeometry(rect());
    }
}

void TBoardForm::LoadDesign() {
    setObjectName(QStringLiteral("BoardForm"));
    setWindowTitle(QStringLiteral("黑板"));
    resize(kDesignWidth, kDesignHeight);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMouseTracking(true);

    BkgRect =
        new BoardRectangle(this, QStringLiteral("BkgRect"), QRect(0, 0, kDesignWidth, kDesignHeight), {});
    BkgRect->SetPointerTransparent();
    BkgRect->SetOnPaint([this](QPainter& painter) { BkgRectPaint(painter); });

    BuildToolBar();
    BuildBoardPanel();
    BuildEraserPanel();
    BuildPenPanel();
    BindToolBar();
}

void TBoardForm::BuildToolBar() {
    const bool kelvane = build_ == common::HostBuild::Kelvane;
    RectangleLook bar_look;
    bar_look.fill = QColor(Qt::white);
    bar_look.stroke = QColor::fromRgba(0xFF7F7F7F);
    BarRect = new BoardRectangle(this, QStringLiteral("BarRect"), QRect(328, kelvane ? 658 : 659, 622, 62),
                                 bar_look);
    auto* glow = new QGraphicsDropShadowEffect(BarRect);
    glow->setObjectName(QStringLiteral("GlowEffect1"));
    glow->setColor(QColor(0, 0, 0, 128));
    glow->setOffset(0, 0);
    glow->setBlurRadius(8);
    BarRect->setGraphicsEffect(glow);
    AnchorToBottom(BarRect);

    const auto image = [this](const char* name, int x, int width, int tag) {
        return new BoardImage(BarRect, QString::fromLatin1(name), QRect(x, 1, width, 60), tag);
    };
    PriorImg = image("PriorImg", 1, 60, 0);
    if (kelvane) {
        PageImg = image("PageImg", 61, 80, 1);
        PageImg->SetOnMouseDown([this] { RunGuarded(this, [this] { PageImgMouseDown(); }); });
        PageImg->SetOnMouseLeave([this] { RunGuarded(this, [this] { PageImgMouseLeave(); }); });
    } else {
        PageLabel = NewLabel(BarRect, QStringLiteral("1/1"), QRect(60, 14, 80, 32), 24, Qt::AlignCenter);
        PageLabel->setObjectName(QStringLiteral("PageLabel"));
    }
    NextImg = image("NextImg", 141, 60, 1);
    CreateImg = image("CreateImg", 201, 60, 2);
    BoardImg = image("BoardImg", 261, 60, 3);
    PenImg = image("PenImg", 321, 60, 4);
    EraserImg = image("EraserImg", 381, 60, 5);
    UndoImg = image("UndoImg", 441, 60, 6);
    SaveImg = image("SaveImg", 501, 60, 7);
    CloseImg = image("CloseImg", 561, 60, 8);
    CreateImg->SetOnClick([this] { RunGuarded(this, [this] { CreateImgClick(); }); });
}

void TBoardForm::BuildPenPanel() {
    RectangleLook panel_look;
    panel_look.fill = QColor::fromRgba(kPanelFill);
    PenRect = new BoardRectangle(this, QStringLiteral("PenRect"), QRect(368, 577, 449, 82), panel_look);
    AnchorToBottom(PenRect);
    NewLabel(PenRect, QStringLiteral("颜色"), QRect(9, 9, 80, 20), 14, Qt::AlignLeft | Qt::AlignVCenter);
    NewLabel(PenRect, QStringLiteral("粗细"), QRect(247, 9, 80, 20), 14, Qt::AlignLeft | Qt::AlignVCenter);
    NewLabel(PenRect, QStringLiteral("笔型"), QRect(377, 9, 60, 20), 14, Qt::AlignLeft | Qt::AlignVCenter);
    ColorSelectRect = NewSelectionFrame(PenRect, QStringLiteral("ColorSelectRect"), 7);
    ThicknessSelectRect = NewSelectionFrame(PenRect, QStringLiteral("ThicknessSelectRect"), 245);
    ModelSelectRect = NewSelectionFrame(PenRect, QStringLiteral("ModelSelectRect"), 375);

    // The swatches show the form's named colours; the ink of index 2 is a brighter green than its swatch.
    const std::array<std::pair<const char*, QRgb>, 6> swatches = {{{"ColorRedRect", 0xFFFF0000},
                                                                   {"ColorBlueRect", 0xFF0000FF},
                                                                   {"ColorGreenRect", 0xFF008000},
                                                                   {"ColorYellowRect", 0xFFFFFF00},
                                                                   {"ColorWhiteRect", 0xFFFFFFFF},
                                                                   {"ColorFuchsiaRect", 0xFFFF00FF}}};
    for (size_t i = 0; i < swatches.size(); ++i) {
        RectangleLook look;
        look.fill = QColor::fromRgba(swatches[i].second);
        look.corner_radius = 3;
        ColorRects[i] =
            new BoardRectangle(PenRect, QString::fromLatin1(swatches[i].first),
                               QRect(9 + 36 * static_cast<int>(i), kChoiceY, kChoiceSide, kChoiceSide), look,
                               static_cast<int>(i));
    }
    const std::array<const char*, 3> width_names = {"Width1Rect", "Width2Rect", "Width3Rect"};
    for (size_t i = 0; i < width_names.size(); ++i) {
        RectangleLook look;
        look.disc_diameter = 12 + 4 * static_cast<int>(i);
        WidthRects[i] =
            new BoardRectangle(PenRect, QString::fromLatin1(width_names[i]),
                               QRect(247 + 36 * static_cast<int>(i), kChoiceY, kChoiceSide, kChoiceSide),
                               look, static_cast<int>(i));
    }
    ModelImgs = {NewChoiceImage(PenRect, QStringLiteral("ModelSoftImg"), 377, 0),
                 NewChoiceImage(PenRect, QStringLiteral("ModelHardImg"), 413, 1)};
}

void TBoardForm::BuildBoardPanel() {
    RectangleLook panel_look;
    panel_look.fill = QColor::fromRgba(kPanelFill);
    BoardRect = new BoardRectangle(this, QStringLiteral("BoardRect"), QRect(244, 445, 408, 82), panel_look);
    AnchorToBottom(BoardRect);
    NewLabel(BoardRect, QStringLiteral("背景"), QRect(9, 9, 80, 20), 14, Qt::AlignLeft | Qt::AlignVCenter);
    NewLabel(BoardRect, QStringLiteral("网格类型"), QRect(173, 9, 100, 20), 14,
             Qt::AlignLeft | Qt::AlignVCenter);
    NewLabel(BoardRect, QStringLiteral("网格大小"), QRect(301, 9, 100, 20), 14,
             Qt::AlignLeft | Qt::AlignVCenter);
    BkgSelectRect = NewSelectionFrame(BoardRect, QStringLiteral("BkgSelectRect"), 7);
    TypeSelectRect = NewSelectionFrame(BoardRect, QStringLiteral("TypeSelectRect"), 171);
    SizeSelectRect = NewSelectionFrame(BoardRect, QStringLiteral("SizeSelectRect"), 299);
    BkgImgs = {NewChoiceImage(BoardRect, QStringLiteral("BoardGreenImg"), 9, 0),
               NewChoiceImage(BoardRect, QStringLiteral("BoardBlackImg"), 45, 1),
               NewChoiceImage(BoardRect, QStringLiteral("BoardWhiteImg"), 81, 2),
               NewChoiceImage(BoardRect, QStringLiteral("BoardScreenImg"), 117, 3)};
    GridTypeImgs = {NewChoiceImage(BoardRect, QStringLiteral("TypeNoneImg"), 173, 0),
                    NewChoiceImage(BoardRect, QStringLiteral("TypeTianImg"), 209, 1),
                    NewChoiceImage(BoardRect, QStringLiteral("TypeXianImg"), 245, 2)};
    GridSizeImgs = {NewChoiceImage(BoardRect, QStringLiteral("SizeXiaoImg"), 301, 0),
                    NewChoiceImage(BoardRect, QStringLiteral("SizeZhongImg"), 337, 1),
                    NewChoiceImage(BoardRect, QStringLiteral("SizeDaImg"), 373, 2)};
}

void TBoardForm::BuildEraserPanel() {
    RectangleLook panel_look;
    panel_look.fill = QColor::fromRgba(kPanelFill);
    const int panel_width = build_ == common::HostBuild::Kelvane ? 124 : 125;
    EraserrRect =
        new BoardRectangle(this, QStringLiteral("EraserrRect"), QRect(720, 449, panel_width, 82), panel_look);
    AnchorToBottom(EraserrRect);
    const std::array<std::pair<const char*, int>, 3> labels = {{{"块擦", 6}, {"圈擦", 42}, {"清屏", 86}}};
    for (const auto& [text, x] : labels) {
        NewLabel(EraserrRect, QString::fromUtf8(text), QRect(x, 9, 32, 20), 14, Qt::AlignCenter);
    }
    EraserSelectRect = NewSelectionFrame(EraserrRect, QStringLiteral("EraserSelectRect"), 7);
    EraserImgs = {NewChoiceImage(EraserrRect, QStringLiteral("EraserRectImg"), 9, 1),
                  NewChoiceImage(EraserrRect, QStringLiteral("EraserTrapImg"), 45, 2),
                  NewChoiceImage(EraserrRect, QStringLiteral("EraserCleanImg"), 89, 0)};
}

void TBoardForm::LoadPanelPictures() {
    for (size_t i = 0; i < ModelImgs.size(); ++i) {
        ModelImgs[i]->SetBitmap(Picture(PenModelNames[i]));
    }
    for (size_t i = 0; i < BkgImgs.size(); ++i) {
        BkgImgs[i]->SetBitmap(Picture(BkgModeNames[i]));
    }
    for (size_t i = 0; i < GridTypeImgs.size(); ++i) {
        GridTypeImgs[i]->SetBitmap(Picture(GridTypeNames[i]));
    }
    for (size_t i = 0; i < GridSizeImgs.size(); ++i) {
        GridSizeImgs[i]->SetBitmap(Picture(GridSizeNames[i]));
    }
    for (size_t i = 0; i < EraserImgs.size(); ++i) {
        EraserImgs[i]->SetBitmap(Picture(EraserModeNames[i]));
    }
}

}  // namespace board
