// The board's view: scroll limits, the navigator and its buttons, the touch gestures (one finger draws,
// two pinch, three pan, four or more erase under the palm) and the spring-back after a pan.
#include <QPainter>

#include <cmath>

#include "Board/BoardClock.h"
#include "Board/BoardForm.h"
#include "Board/BoardResources.h"
#include "Board/EraserGeometry.h"
#include "Board/PageList.h"
#include "Board/RenderOperation.h"
#include "Board/Viewport.h"

namespace board {

namespace {

// A second finger this soon after the first one began a stroke means the stroke was the start of a gesture.
constexpr uint32_t kGestureStartMs = 99;

int TruncDistance(const QPointF& a, const QPointF& b) {
    return static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y()));
}

// The centre of the fingers in whole pixels, from their rounded-up coordinates.
QPoint TouchCentre(const std::vector<QPointF>& touches, size_t count) {
    long long sum_x = 0;
    long long sum_y = 0;
    for (size_t i = 0; i < count; ++i) {
        sum_x += static_cast<long long>(std::ceil(touches[i].x()));
        sum_y += static_cast<long long>(std::ceil(touches[i].y()));
    }
    const auto n = static_cast<long long>(count);
    return QPoint(static_cast<int>(sum_x / n), static_cast<int>(sum_y / n));
}

QSize ExtentOf(const TPage* page, QSize form, int scrollX, int scrollY) {
    return NavigatorExtent(page != nullptr ? page->MaxX : 0, page != nullptr ? page->MaxY : 0, form, scrollX,
                           scrollY);
}

}  // namespace

void TBoardForm::SetView(const BoardView& view) {
    Zoom = view.Zoom;
    ScrollX = view.ScrollX;
    ScrollY = view.ScrollY;
}

QPoint TBoardForm::CurrentScrollLimits() const {
    const TPage* page = ShownPage();
    const QSize layer = BkgBitmap.isNull() ? InkBitmap.size() : BkgBitmap.size();
    const QSize area =
        PaintArea(page != nullptr ? page->MaxX : 0, page != nullptr ? page->MaxY : 0, size(), layer);
    return ScrollLimits(area, size(), Zoom);
}

void TBoardForm::RefreshNavigator() {
    Thum->UpdateNavigator(BkgBitmap, InkBitmap, Zoom, ScrollX, ScrollY, size(),
                          ExtentOf(ShownPage(), size(), ScrollX, ScrollY));
}

void TBoardForm::StartSpringBack() {
    TPage* page = ShownPage();
    const QPoint limits = CurrentScrollLimits();
    if (page != nullptr && !InScrollRange(ScrollX, ScrollY, limits)) {
        spring_back_.Start(*page, limits);
    }
}

bool TBoardForm::SpringBackStep(TPage& page, QPoint limits) {
    const QPoint scroll = board::SpringBackStep(QPoint(ScrollX, ScrollY), limits);
    ScrollX = scroll.x();
    ScrollY = scroll.y();
    InvalidateForm();
    MirrorToOtherBoard();
    const bool in_range = InScrollRange(ScrollX, ScrollY, limits);
    if (in_range) {
        Thum->UpdateNavigator(BkgBitmap, InkBitmap, Zoom, ScrollX, ScrollY, size(),
                              ExtentOf(&page, size(), ScrollX, ScrollY));
    }
    return in_range;
}

void TBoardForm::NavButtonClick(int button) {
    SetView(NavigatorButtonView(button, View(), size(), QSize(BoardMaxWidth, BoardMaxHeight)));
    RefreshNavigator();
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::FormTouch(const std::vector<QPointF>& touches, TouchAction action) {
    LastTouchTime = timeGetTime();
    TPage* page = ShownPage();
    if (touches.empty() && action != TouchAction::Cancel) {
        return;
    }
    switch (action) {
        case TouchAction::Down:
            TouchDown(page, touches);
            return;
        case TouchAction::Move:
            TouchMove(page, touches);
            return;
        case TouchAction::Up:
            TouchUp(page, touches);
            return;
        case TouchAction::Cancel:
            // The system took the contact away: the stroke gets no release, so it ends now.
            FinishOpenStroke();
            return;
        case TouchAction::None:
            return;
    }
}

void TBoardForm::TouchDown(TPage* page, const std::vector<QPointF>& touches) {
    const size_t n = touches.size();
    if (n == 1) {
        PointerDown(static_cast<int>(touches[0].x()), static_cast<int>(touches[0].y()));
        return;
    }
    if (GestureState == 1 && page != nullptr) {
        const TOperation* last = page->LastOperation();
        if (last != nullptr && LastTouchTime - last->Stamp <= kGestureStartMs) {
            // The page's last operation was only the first finger of a gesture: it goes whatever its kind,
            // released with the page's ownership of it, and nothing of it is finished.
            const bool wiped_ink = last->Kind == kRectErase;
            if (open_stroke_ && open_stroke_->operation == last) {
                ForgetOpenStroke();
            }
            page->Operations.pop_back();
            page->RecomputeExtent();
            if (wiped_ink) {
                // The square it already wiped comes back.
                EraseRect.reset();
                ReplayPage(*page, BkgBitmap, InkBitmap);
                RefreshNavigator();
            }
        } else {
            // Too late to be part of the gesture: the stroke ends as it is.
            FinishOpenStroke();
        }
    }
    if (n == 3) {
        GestureState = 3;
    } else if (n == 2) {
        GestureState = 2;
        StartZoom = Zoom;
        StartDistance = TruncDistance(touches[0], touches[1]);
        const QPoint centre = TouchCentre(touches, 2);
        const QPoint anchor = FormToCanvas(centre.x(), centre.y(), View());
        AnchorX = anchor.x();
        AnchorY = anchor.y();
    } else if (n >= 4) {
        GestureState = 4;
        PalmErase(page, touches, true);
    }
    InvalidateForm();
    MirrorToOtherBoard();
}

void TBoardForm::PalmErase(TPage* page, const std::vector<QPointF>& touches, bool starts) {
    if (page == nullptr) {
        return;
    }
    const QRectF palm = PalmFormRect(touches, size());
    const TOperationPoint square = PalmCanvasSquare(palm, View(), starts ? LastTouchTime : timeGetTime());
    if (starts) {
        EraseRect.reset();
        auto operation = std::make_unique<TOperation>();
        operation->Kind = kRectErase;
        operation->Stamp = LastTouchTime;
        operation->AppendPoint(square);
        page->AppendOperation(std::move(operation));
    } else {
        TOperation* last = page->LastOperation();
        if (last == nullptr || last->Kind != kRectErase || last->Segments.back().Points.empty()) {
            return;  // the palm's own erase is gone (undone meanwhile)
        }
        if (last->Segments.back().Points.back() == square) {
            return;
        }
        last->AppendPoint(square);
    }
    EraseRect = palm;
    ClearInk(square);
    RefreshNavigator();
    if (!starts) {
        InvalidateForm();
        MirrorToOtherBoard();
    }
}

void TBoardForm::TouchMove(TPage* page, const std::vector<QPointF>& touches) {
    const size_t n = touches.size();
    if (n == 1) {
        if (page != nullptr && page->HasOperations()) {
            PointerMove(static_cast<int>(touches[0].x()), static_cast<int>(touches[0].y()), true);
        }
        return;
    }
    if (GestureState == 4 && n >= 4) {
        PalmErase(page, touches, false);
        return;
    }
    if (GestureState == 3 && n >= 2) {
        const QPoint centre = TouchCentre(touches, n);
        const QPoint limits = CurrentScrollLimits();
        ScrollX = ElasticScroll(static_cast<int>(AnchorX - centre.x() / Zoom), limits.x());
        ScrollY = ElasticScroll(static_cast<int>(AnchorY - centre.y() / Zoom), limits.y());
        InvalidateForm();
        MirrorToOtherBoard();
        return;
    }
    if (GestureState == 2 && n == 2) {
        PinchStart start{StartZoom, StartDistance};
        Zoom = PinchZoom(start, TruncDistance(touches[0], touches[1]), Zoom);
        StartZoom = start.Zoom;
        StartDistance = start.Distance;
        const QPoint centre = TouchCentre(touches, 2);
        const QPoint limits = CurrentScrollLimits();
        ScrollX = ElasticScroll(static_cast<int>(AnchorX - centre.x() / Zoom), limits.x());
        ScrollY = ElasticScroll(static_cast<int>(AnchorY - centre.y() / Zoom), limits.y());
        InvalidateForm();
        MirrorToOtherBoard();
    }
}

void TBoardForm::TouchUp(TPage* /*page*/, const std::vector<QPointF>& touches) {
    const size_t n = touches.size();
    if (GestureState == 1) {
        PointerUp(static_cast<int>(touches[0].x()), static_cast<int>(touches[0].y()));
        GestureState = 0;
    }
    const bool ends = n < 2 || (GestureState < 4 && n < 3) || (GestureState == 4 && n <= 4);
    if (!ends) {
        RefreshNavigator();
        return;
    }
    EraseRect.reset();
    GestureState = 0;
    InvalidateForm();
    MirrorToOtherBoard();
    RefreshNavigator();
    StartSpringBack();
}

}  // namespace board
