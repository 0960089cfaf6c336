#pragma once
// The whiteboard form: a borderless top-level window over one screen that shows one page of the shared
// page list Pages over its background, with the tool bar at its bottom and three pop-up panels (pen,
// eraser, background). Kelvane builds one board per teaching screen, each with its screen's container;
// Orvel builds one board for a display. The pointer routines turn mouse, touch and pen input into the
// page's operations. Handlers that fail show their text in the program's message box; the public
// operations (ShowPage, OpenBoard, NewPage) raise to their caller.

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Board/FolderPicker.h"
#include "Board/Operation.h"
#include "Board/Page.h"
#include "Board/SpringBack.h"
#include "Board/Thum.h"
#include "Common/HostBuild.h"
#include "Common/NvDisplay.h"

class QLabel;
class QPainter;

namespace board {

class BoardContainer;
class BoardImage;
class BoardRectangle;

// 1 while a board spans both teaching screens, 0 otherwise; one flag for the whole program.
extern uint8_t BoardSpan;

// The action of a touch event, as FormTouch takes it.
enum class TouchAction : int { None = 0, Up = 1, Down = 2, Move = 3, Cancel = 4 };

class TBoardForm : public QWidget {
  public:
    // Kelvane's board of one teaching screen: covers the container's display. The owner (the station
    // form) owns the board and is its parent form.
    TBoardForm(QWidget* owner, BoardContainer* container);
    // Orvel's board: covers the display; shown at once when the shell's settings ask for auto-enter.
    TBoardForm(QWidget* owner, const common::TNvDisplay& display);
    ~TBoardForm() override;

    TBoardForm(const TBoardForm&) = delete;
    TBoardForm& operator=(const TBoardForm&) = delete;

    // Shows page index of Pages and rebuilds its background and ink. Raises "指定的批注或黑板不存在" for an
    // index outside Pages and "指定的背景文件不存在" for a picture page whose file is gone, changing
    // nothing in either case.
    void ShowPage(int index);
    // Page indicator, enabled states and pictures of the tool-bar images, selection frames.
    void UpdateToolBar();
    // Moves the selection frames of the panels under the current choices.
    void UpdateSelection();
    // Shows a page with the picture bkgFile as its background (or a blank page for an empty name) and
    // brings the board to the front. Raises "指定的背景不存在" when bkgFile names no file; nothing changes
    // then. pageFlag is passed by every caller and not used.
    void OpenBoard(const QString& bkgFile, bool openedByUser, uint8_t pageFlag);
    // Shows the blank page at the end of Pages, appending one unless the last page is still blank.
    void NewPage();
    // The new-page button.
    void CreateImgClick();
    // The page indicator picture in its normal look (pointer leaving) or pressed look (press).
    void PageImgMouseLeave();
    void PageImgMouseDown();

    // The pointer road of every stroke, in form pixels.
    void PointerDown(int x, int y);
    void PointerMove(int x, int y, bool pressed);
    void PointerUp(int x, int y);
    // Appends a point (form pixels) to op and draws the new piece on the form's canvas.
    void AddOperationPoint(TOperation& op, QPainter& canvas, uint32_t stamp, float x, float y);
    // MaxX and MaxY of the page from its pen points alone.
    static void RecomputePageExtent(TPage& page);

    // The form's mouse and touch handlers, in form coordinates.
    void FormMouseDown(Qt::MouseButton button, float X, float Y);
    void FormMouseMove(Qt::MouseButtons buttons, float X, float Y);
    void FormMouseUp(Qt::MouseButton button, float X, float Y);
    void FormTouch(const std::vector<QPointF>& touches, TouchAction action);

    // The view: painting limits, the navigator and the spring-back.
    QPoint CurrentScrollLimits() const;
    void RefreshNavigator();
    void StartSpringBack();
    // One step of the spring-back for the page and limits it was started with; true once in range.
    bool SpringBackStep(TPage& page, QPoint limits);
    // The six navigator buttons.
    void NavButtonClick(int button);

    // Erasers and undo.
    void UndoImgClick();
    void EraserCleanImgClick();

    // The tool bar's handlers.
    void PriorImgMouseEnter(BoardImage* image);
    void PriorImgMouseLeave(BoardImage* image);
    void PriorImgClick();
    void NextImgClick();
    void BoardImgClick();
    void PenImgClick();
    void EraserImgClick();
    void SaveImgClick();
    void CloseImgClick();
    void ColorRedRectClick(int tag);
    void Width1RectClick(int tag);
    void ModelSoftImgClick(int tag);
    void BoardGreenImgClick(int tag);
    void TypeNoneImgClick(int tag);
    void SizeXiaoImgClick(int tag);
    void EraserRectImgClick(int tag);
    // Writes the pages 0..PageIndex as pictures into the folder the picker gives.
    void SavePages();
    // Tests answer the folder question and the clean-page question themselves.
    void SetFolderPicker(std::unique_ptr<FolderPicker> picker) { folder_picker_ = std::move(picker); }
    using CleanQuestion = std::function<bool(const QString& text)>;
    void SetCleanQuestion(CleanQuestion question) { clean_question_ = std::move(question); }

    // Two boards on one page: the other takes this one's view, ink and navigator picture.
    void MirrorToOtherBoard();
    // The span toggle of the page indicator.
    void PageImgClick();

    // The board of the other teaching screen (Kelvane), or null while there is none.
    TBoardForm* OtherBoard() const;
    // The page at PageIndex, or null when PageIndex is not a page of Pages.
    TPage* ShownPage() const;
    common::HostBuild Build() const { return build_; }

    // Fields, in the order of the board's design.
    BoardContainer* Container = nullptr;
    double Zoom = 1.0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    uint32_t LastTouchTime = 0;
    int32_t PageIndex = -1;
    std::optional<QRectF> EraseRect;
    QImage BkgBitmap;
    QImage InkBitmap;
    QImage PageBmp;
    bool OpenedByUser = true;
    // Orvel: the last opening came from another program's picture (OpenBoard with openedByUser false).
    bool IsExternalOpen() const { return !OpenedByUser; }
    int32_t Tool = 0;
    int32_t DefBkg = 0;
    int32_t DefGridType = 0;
    int32_t DefGridSize = 0;
    int32_t ColorIndex = 0;
    std::array<BoardRectangle*, 6> ColorRects{};
    int32_t WidthIndex = 0;
    std::array<BoardRectangle*, 3> WidthRects{};
    int32_t PenModel = 0;
    std::array<BoardImage*, 2> ModelImgs{};
    int32_t GestureState = 0;
    double StartZoom = 1.0;
    int32_t StartDistance = 0;
    int32_t AnchorX = 0;
    int32_t AnchorY = 0;
    std::array<BoardImage*, 4> BkgImgs{};
    std::array<BoardImage*, 3> GridTypeImgs{};
    std::array<BoardImage*, 3> GridSizeImgs{};
    std::array<BoardImage*, 3> EraserImgs{};
    std::unique_ptr<TThum> Thum;

    // The design's controls; the form owns them.
    BoardRectangle* BkgRect = nullptr;
    BoardRectangle* BarRect = nullptr;
    BoardImage* PriorImg = nullptr;
    BoardImage* PageImg = nullptr;  // Kelvane
    QLabel* PageLabel = nullptr;    // Orvel
    BoardImage* NextImg = nullptr;
    BoardImage* CreateImg = nullptr;
    BoardImage* BoardImg = nullptr;
    BoardImage* PenImg = nullptr;
    BoardImage* EraserImg = nullptr;
    BoardImage* UndoImg = nullptr;
    BoardImage* SaveImg = nullptr;
    BoardImage* CloseImg = nullptr;
    BoardRectangle* BoardRect = nullptr;
    BoardRectangle* EraserrRect = nullptr;
    BoardRectangle* PenRect = nullptr;
    BoardRectangle* ColorSelectRect = nullptr;
    BoardRectangle* ThicknessSelectRect = nullptr;
    BoardRectangle* ModelSelectRect = nullptr;
    BoardRectangle* BkgSelectRect = nullptr;
    BoardRectangle* TypeSelectRect = nullptr;
    BoardRectangle* SizeSelectRect = nullptr;
    BoardRectangle* EraserSelectRect = nullptr;

    // Paints the visible part of the page (and the live pieces of a stroke) onto the form.
    void BkgRectPaint(QPainter& painter);

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

  private:
    // The operation that this board's pointer-down began and whose pointer-up has not finished it yet: its
    // points are still form pixels. Found again by position at every use, never kept beyond that.
    struct OpenStroke {
        int page_index = -1;
        size_t operation_index = 0;
        const TOperation* operation = nullptr;
        uint32_t stamp = 0;
    };

    TBoardForm(QWidget* owner, common::HostBuild build);
    void LoadDesign();
    void AnchorToBottom(QWidget* control);
    void BuildToolBar();
    void BuildPenPanel();
    void BuildBoardPanel();
    void BuildEraserPanel();
    // Construction steps 3 to 13 with the build's settings and bounds.
    struct BoardDefaults {
        int MaxWidth = 5760;
        int MaxHeight = 3240;
        int PenColor = 0;
        int PenWidth = 0;
        int PenModel = 0;
        int Bkg = 0;
        int GridType = 0;
        int GridSize = 0;
    };
    void Construct(const QRect& bounds, const BoardDefaults& defaults);
    void LoadPanelPictures();
    void EnsureFormCanvas();
    void PlaceAnchoredControls();

    void FormShow();
    void FormHide();
    void DrawPageIndicator(bool pressed);

    // Repaints the form from the page's layers; the live pieces of a stroke disappear.
    void InvalidateForm();
    void AppendNewPage();
    TOperation* FindOpenStroke(bool must_be_last) const;
    // Converts the open stroke to canvas pixels and renders it into the ink: the end of every stroke,
    // also of one whose release never comes or is refused by the tool bar.
    void FinishOpenStroke();
    void ForgetOpenStroke() { open_stroke_.reset(); }
    // Appends the operation to the shown page as this board's open stroke.
    TOperation& BeginStroke(TPage& page, std::unique_ptr<TOperation> operation);
    void DrawLivePiece(QPainter& canvas, const TOperation& op, const TOperationPoint& from,
                       const TOperationPoint& to);
    bool InsidePointerBlockers(int x, int y, bool panels_too) const;
    int CanvasX(double form_x) const;
    int CanvasY(double form_y) const;
    void HidePanels();
    void BindToolBar();
    void PlacePanelAbove(QWidget* panel, const QWidget* button);
    // A background or grid choice: the shown page's field and the default of new pages take it.
    void ChoosePageLook(int TPage::*field, int32_t& next_pages, int tag);
    // The eraser steps of the pointer road.
    void RectEraserDown(TPage& page, int x, int y, uint32_t stamp);
    void RectEraserMove(TPage* page, int x, int y, bool pressed, uint32_t stamp);
    void LassoDown(TPage& page, int x, int y, uint32_t stamp);
    void ClearInk(const TOperationPoint& square);
    // The touch gestures beyond one finger.
    void TouchDown(TPage* page, const std::vector<QPointF>& touches);
    void TouchMove(TPage* page, const std::vector<QPointF>& touches);
    void TouchUp(TPage* page, const std::vector<QPointF>& touches);
    void PalmErase(TPage* page, const std::vector<QPointF>& touches, bool starts);
    // Repaints the other board from what it was given.
    void RepaintFromLayers();
    BoardView View() const { return BoardView{Zoom, ScrollX, ScrollY}; }
    void SetView(const BoardView& view);

    common::HostBuild build_ = common::HostBuild::Kelvane;
    // Controls anchored to the form's bottom edge, with their distance from it.
    std::vector<std::pair<QWidget*, int>> bottom_anchored_;
    // The form's own canvas between two repaints: the live pieces of the stroke being drawn.
    QImage form_canvas_;
    std::optional<OpenStroke> open_stroke_;
    SpringBack spring_back_{[this](TPage& page, QPoint limits) { return SpringBackStep(page, limits); }};
    std::unique_ptr<FolderPicker> folder_picker_;
    CleanQuestion clean_question_;
};

}  // namespace board
