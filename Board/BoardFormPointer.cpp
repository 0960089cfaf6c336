// The pointer road of the board: mouse, touch and pen input become PointerDown, PointerMove and
// PointerUp, which make the page's strokes. While a stroke is drawn its pieces go straight onto the
// form's canvas in form pixels; its end converts it to canvas pixels and renders it into the ink layer.
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Board/BoardClock.h"
#include "Board/BoardErrors.h"
#include "Board/BoardForm.h"
#include "Board/BoardRectangle.h"
#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "Board/PenStamps.h"
#include "Board/RenderOperation.h"
#include "Board/TurnAngle.h"
#include "Board/Viewport.h"

namespace board {

namespace {

// Mouse events this soon after a touch are the system's copies of that touch.
constexpr uint32_t kTouchEchoMs = 199;
// The soft pen's corner rule: points this far apart, turning more than this, start a new run.
constexpr double kCornerDistance = 30.0;
constexpr double kCornerAngle = 60.0;

// Truncation toward zero; far-off values saturate instead of overflowing.
int Trunc(double value) {
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Pen width in canvas pixels of a width index; an index from outside 0..2 (the settings file is
// unchecked) draws the thinnest pen.
int PenThickness(int widthIndex) {
    constexpr std::array<int, 3> kThickness = {3, 6, 9};
    return widthIndex >= 0 && widthIndex < 3 ? kThickness[static_cast<size_t>(widthIndex)] : kThickness[0];
}

double Distance(const TOperationPoint& a, const TOperationPoint& b) {
    return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

}  // namespace

int TBoardForm::CanvasX(double form_x) const {
    return Trunc(form_x / Zoom + ScrollX);
}

int TBoardForm::CanvasY(double form_y) const {
    return Trunc(form_y / Zoom + ScrollY);
}

bool TBoardForm::InsidePointerBlockers(int x, int y, bool panels_too) const {
    const QPoint point(x, y);
    const auto open_and_under = [this, point](const QWidget* panel) {
        return panel->isVisibleTo(this) && panel->geometry().contains(point);
    };
    if (BarRect->geometry().contains(point) || open_and_under(PenRect)) {
        return true;
    }
    return panels_too && (open_and_under(EraserrRect) || open_and_under(BoardRect));
}

TOperation& TBoardForm::BeginStroke(TPage& page, std::unique_ptr<TOperation> operation) {
    TOperation& added = page.AppendOperation(std::move(operation));
    open_stroke_ = OpenStroke{PageIndex, page.Operations.size() - 1, &added, added.Stamp};
    return added;
}

TOperation* TBoardForm::FindOpenStroke(bool must_be_last) const {
    if (!open_stroke_) {
        return nullptr;
    }
    TPage* page = Pages.Find(open_stroke_->page_index);
    if (page == nullptr || open_stroke_->operation_index >= page->Operations.size()) {
        return nullptr;
    }
    TOperation* operation = page->Operations[open_stroke_->operation_index].get();
    if (operation != open_stroke_->operation || operation->Stamp != open_stroke_->stamp) {
        return nullptr;  // undone or removed meanwhile
    }
    if (must_be_last && open_stroke_->operation_index + 1 != page->Operations.size()) {
        return nullptr;
    }
    return operation;
}

void TBoardForm::FinishOpenStroke() {
    TOperation* operation = FindOpenStroke(false);
    const bool on_shown_page = open_stroke_ && open_stroke_->page_index == PageIndex;
    ForgetOpenStroke();
    if (operation == nullptr) {
        return;
    }
    for (TOperationSegment& segment : operation->Segments) {
        for (TOperationPoint& point : segment.Points) {
            point.X = Trunc(point.X / Zoom) + ScrollX;
            point.Y = Trunc(point.Y / Zoom) + ScrollY;
        }
    }
    if (on_shown_page) {
        RenderOperation(BkgBitmap, InkBitmap, *operation);
        RefreshNavigator();
    }
    UpdateToolBar();
    InvalidateForm();
    if (on_shown_page) {
        MirrorToOtherBoard();
    }
}

void TBoardForm::PointerDown(int x, int y) {
    EraseRect.reset();
    if (Thum->PointerDown(QPoint(x, y))) {
        return;
    }
    if (InsidePointerBlockers(x, y, true)) {
        return;
    }
    // A stroke whose release never came ends before the next one begins.
    FinishOpenStroke();
    const uint32_t stamp = timeGetTime();
    GestureState = 1;
    TPage* page = ShownPage();
    if (page == nullptr) {
        return;
    }
    if (Tool == 1) {
        RectEraserDown(*page, x, y, stamp);
        return;
    }
    if (Tool == 2) {
        LassoDown(*page, x, y, stamp);
        return;
    }
    auto operation = std::make_unique<TOperation>();
    operation->Kind = PenModel == 0 ? kSoftPen : kHardPen;
    operation->Thickness = PenThickness(WidthIndex);
    operation->Color = ColorIndex;
    operation->Stamp = stamp;
    operation->AppendPoint(TOperationPoint{stamp, x, y, 0, 0});
    const TOperation& stroke = BeginStroke(*page, std::move(operation));
    page->RaiseExtent(CanvasX(x), CanvasY(y));

    // The first dot, live: the stamp one number above the thickness, in the pen's colour.
    SetPenColor(ValidColorIndex(ColorIndex));
    const QImage& dot = TintedDotBmps[static_cast<size_t>(stroke.Thickness)];
    const QRect dot_rect(x - dot.width() / 2, y - dot.height() / 2, dot.width(), dot.height());
    EnsureFormCanvas();
    {
        QPainter canvas(&form_canvas_);
        canvas.drawImage(dot_rect, dot);
    }
    BkgRect->update(dot_rect);
}

void TBoardForm::PointerMove(int x, int y, bool pressed) {
    const uint32_t stamp = timeGetTime();
    TPage* page = ShownPage();
    if (Thum->PointerMove(QPoint(x, y))) {
        return;
    }
    if (Tool == 1) {
        RectEraserMove(page, x, y, pressed, stamp);
        return;
    }
    if (page == nullptr || GestureState != 1 || !pressed || !page->HasOperations()) {
        return;
    }
    // Only this board's stroke grows; a page's last operation may be a finished one or another board's.
    TOperation* stroke = FindOpenStroke(true);
    if (stroke == nullptr) {
        return;
    }
    EnsureFormCanvas();
    {
        QPainter canvas(&form_canvas_);
        AddOperationPoint(*stroke, canvas, stamp, static_cast<float>(x), static_cast<float>(y));
    }
    page->RaiseExtent(CanvasX(x), CanvasY(y));
}

void TBoardForm::AddOperationPoint(TOperation& op, QPainter& canvas, uint32_t stamp, float x, float y) {
    const TOperationPoint point{stamp, Trunc(x), Trunc(y), 0, 0};
    TOperationSegment& segment = op.Segments.back();
    if (segment.Points.empty()) {
        op.AppendPoint(point);
        return;
    }
    const TOperationPoint last = segment.Points.back();
    const TOperationPoint first = segment.Points.front();
    switch (op.Kind) {
        case kRectErase:
            if (!(point == last)) {
                op.AppendPoint(point);
            }
            return;
        case kLassoErase:
        case kHardPen:
            if (point == last) {
                return;
            }
            op.AppendPoint(point);
            break;
        case kSoftPen: {
            bool split = false;
            for (size_t i = segment.Points.size() - 1; i >= 1; --i) {
                const TOperationPoint& p = segment.Points[i];
                if (Distance(p, first) < kCornerDistance) {
                    break;
                }
                if (Distance(p, point) >= kCornerDistance && TurnAngle(first, p, p, point) > kCornerAngle) {
                    split = true;
                    break;
                }
            }
            if (split) {
                op.StartSegmentAtLastPoint();
            }
            op.AppendPoint(point);
            break;
        }
        default:
            return;
    }
    DrawLivePiece(canvas, op, last, point);
}

void TBoardForm::DrawLivePiece(QPainter& canvas, const TOperation& op, const TOperationPoint& from,
                               const TOperationPoint& to) {
    QPen pen =
        op.Kind == kLassoErase ? FrameBrush : ColorBrushes[static_cast<size_t>(ValidColorIndex(op.Color))];
    if (op.Kind != kLassoErase) {
        pen.setWidth(op.Thickness);
    }
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setPen(pen);
    canvas.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
    const int margin = pen.width() + 2;
    BkgRect->update(QRect(QPoint(from.X, from.Y), QPoint(to.X, to.Y))
                        .normalized()
                        .adjusted(-margin, -margin, margin, margin));
}

void TBoardForm::PointerUp(int x, int y) {
    if (Tool == 1) {
        FinishOpenStroke();
        GestureState = 0;
        return;
    }
    if (Thum->PointerUp(QPoint(x, y))) {
        return;
    }
    if (InsidePointerBlockers(x, y, false)) {
        // Released over the tool bar or the pen panel: the stroke ends here all the same, so every
        // operation kept in a page is in canvas pixels.
        FinishOpenStroke();
        return;
    }
    const TPage* page = ShownPage();
    if (page == nullptr || !page->HasOperations() || FindOpenStroke(false) == nullptr) {
        // Nothing of this board's is in progress: a release must not convert a finished operation again.
        ForgetOpenStroke();
        GestureState = 0;
        return;
    }
    FinishOpenStroke();
    GestureState = 0;
}

void TBoardForm::RecomputePageExtent(TPage& page) {
    page.RecomputeExtent();
}

void TBoardForm::FormMouseDown(Qt::MouseButton button, float X, float Y) {
    HidePanels();
    if (timeGetTime() - LastTouchTime <= kTouchEchoMs) {
        return;
    }
    if (button == Qt::LeftButton) {
        PointerDown(Trunc(X), Trunc(Y));
    } else if (button == Qt::RightButton) {
        ScrollX = std::max(ScrollX, 0);
        ScrollY = std::max(ScrollY, 0);
        AnchorX = CanvasX(X);
        AnchorY = CanvasY(Y);
    }
}

void TBoardForm::FormMouseMove(Qt::MouseButtons buttons, float X, float Y) {
    if (timeGetTime() - LastTouchTime <= kTouchEchoMs) {
        return;
    }
    if (buttons & Qt::LeftButton) {
        PointerMove(Trunc(X), Trunc(Y), true);
    } else if (buttons & Qt::RightButton) {
        // The mouse pan, with the same elastic give past the edges as the touch pan.
        const double sx = AnchorX - X / Zoom;
        const double sy = AnchorY - Y / Zoom;
        if (sx == ScrollX && sy == ScrollY) {
            return;
        }
        const QPoint limits = CurrentScrollLimits();
        ScrollX = ElasticScroll(Trunc(sx), limits.x());
        ScrollY = ElasticScroll(Trunc(sy), limits.y());
        InvalidateForm();
        MirrorToOtherBoard();
    } else {
        PointerMove(Trunc(X), Trunc(Y), false);
    }
}

void TBoardForm::FormMouseUp(Qt::MouseButton button, float X, float Y) {
    if (timeGetTime() - LastTouchTime <= kTouchEchoMs) {
        return;
    }
    if (button == Qt::LeftButton) {
        PointerUp(Trunc(X), Trunc(Y));
    } else if (button == Qt::RightButton) {
        InvalidateForm();
        MirrorToOtherBoard();
        RefreshNavigator();
        StartSpringBack();
    }
}

void TBoardForm::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    RunGuarded(this, [&] {
        FormMouseDown(event->button(), static_cast<float>(at.x()), static_cast<float>(at.y()));
    });
    event->accept();
}

void TBoardForm::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    RunGuarded(this, [&] {
        FormMouseMove(event->buttons(), static_cast<float>(at.x()), static_cast<float>(at.y()));
    });
    event->accept();
}

void TBoardForm::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    RunGuarded(this,
               [&] { FormMouseUp(event->button(), static_cast<float>(at.x()), static_cast<float>(at.y())); });
    event->accept();
}

bool TBoardForm::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel) {
        return QWidget::event(event);
    }
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->device() != nullptr && touch->device()->type() == QInputDevice::DeviceType::TouchPad) {
        return QWidget::event(event);  // a touch pad moves the mouse; it does not draw
    }
    // The handler takes one finger's change at a time, as a touch screen reports them: fingers that land
    // together arrive one after another (so two become a pinch before three become a pan), and fingers
    // that lift together leave one after another.
    std::vector<QPointF> touches;
    std::vector<QPointF> landed;
    std::vector<QPointF> lifted;
    bool any_moved = false;
    for (const QEventPoint& point : touch->points()) {
        switch (point.state()) {
            case QEventPoint::Pressed:
                landed.push_back(point.position());
                break;
            case QEventPoint::Released:
                lifted.push_back(point.position());
                break;
            default:
                any_moved |= point.state() == QEventPoint::Updated;
                touches.push_back(point.position());
                break;
        }
    }
    RunGuarded(this, [&] {
        if (type == QEvent::TouchCancel) {
            FormTouch(touches, TouchAction::Cancel);
            return;
        }
        if (!lifted.empty()) {
            std::vector<QPointF> down = touches;
            down.insert(down.end(), lifted.begin(), lifted.end());
            for (size_t i = 0; i < lifted.size(); ++i) {
                FormTouch(down, TouchAction::Up);
                down.pop_back();
            }
        }
        for (const QPointF& finger : landed) {
            touches.push_back(finger);
            FormTouch(touches, TouchAction::Down);
        }
        if (lifted.empty() && landed.empty()) {
            FormTouch(touches, any_moved ? TouchAction::Move : TouchAction::None);
        }
    });
    event->accept();
    return true;
}

void TBoardForm::tabletEvent(QTabletEvent* event) {
    // The pen draws as one finger does; hovering is left to the mouse events Qt makes of it.
    const std::vector<QPointF> contact = {event->position()};
    if (event->type() == QEvent::TabletPress && event->button() == Qt::LeftButton) {
        RunGuarded(this, [&] { FormTouch(contact, TouchAction::Down); });
    } else if (event->type() == QEvent::TabletMove && (event->buttons() & Qt::LeftButton)) {
        RunGuarded(this, [&] { FormTouch(contact, TouchAction::Move); });
    } else if (event->type() == QEvent::TabletRelease && event->button() == Qt::LeftButton) {
        RunGuarded(this, [&] { FormTouch(contact, TouchAction::Up); });
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace board
