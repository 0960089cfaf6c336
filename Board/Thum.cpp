#include "Board/Thum.h"

#include <QPainter>

#include "Board/BoardResources.h"
#include "Common/Utils.h"

namespace board {

namespace {

// Resource names of the normal and pressed pictures in button order.
constexpr std::array<const char*, kNavButtonCount> kNormalNames = {"BTN_LEFT", "BTN_UP",      "BTN_RIGHT",
                                                                   "BTN_DOWN", "BTN_ZOOMOUT", "BTN_ZOOMIN"};
constexpr std::array<const char*, kNavButtonCount> kPressedNames = {"BTN_LEFT_CLICK",    "BTN_UP_CLICK",
                                                                    "BTN_RIGHT_CLICK",   "BTN_DOWN_CLICK",
                                                                    "BTN_ZOOMOUT_CLICK", "BTN_ZOOMIN_CLICK"};

constexpr double kZoomEpsilon = 0.000001;

bool Contains(const common::TRect& rect, QPoint point) {
    return point.x() >= rect.Left && point.x() < rect.Right && point.y() >= rect.Top &&
           point.y() < rect.Bottom;
}

// Outside the view frame (dark and half transparent) and outside the view itself (dark once more).
void DimOutsideView(QImage& bitmap, int contentWidth, int contentHeight, const common::TRect& view) {
    const int last_x = std::min(contentWidth + 3, bitmap.width() - 1);
    const int last_y = std::min(contentHeight + 3, bitmap.height() - 1);
    for (int y = 0; y <= last_y; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x <= last_x; ++x) {
            const QRgb pixel = line[x];
            if (x <= view.Left - 2 || x > view.Right + 1 || y <= view.Top - 2 || y > view.Bottom + 1) {
                line[x] = qRgba(qRed(pixel) / 2, qGreen(pixel) / 2, qBlue(pixel) / 2, 0x7F);
            }
        }
    }
    for (int y = 0; y <= last_y; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x <= last_x; ++x) {
            const QRgb pixel = line[x];
            if (x < view.Left || x > view.Right || y < view.Top || y > view.Bottom) {
                line[x] = qRgba(qRed(pixel) / 2, qGreen(pixel) / 2, qBlue(pixel) / 2, qAlpha(pixel));
            }
        }
    }
}

}  // namespace

TThum::TThum() : NavBitmap(kBitmapWidth, kBitmapHeight, QImage::Format_ARGB32) {
    NavBitmap.fill(Qt::transparent);
    for (int i = 0; i < kNavButtonCount; ++i) {
        const auto button = static_cast<size_t>(i);
        common::LoadResourceBitmap(NavNormalBmps[button], QString::fromLatin1(kNormalNames[button]));
        common::LoadResourceBitmap(NavPressedBmps[button], QString::fromLatin1(kPressedNames[button]));
    }
}

void TThum::UpdateNavigator(const QImage& background, const QImage& ink, double zoom, int scrollX,
                            int scrollY, QSize form_size, QSize extent) {
    const int W = form_size.width();
    const int H = form_size.height();
    const int EW = extent.width();
    const int EH = extent.height();
    common::TSize content{EW, EH};
    common::FitSize(content, common::TSize{kContentWidth, kContentHeight});
    ContentWidth = content.cx;
    ContentHeight = content.cy;
    const int cw = ContentWidth;
    const int ch = ContentHeight;
    if (EW <= 0 || EH <= 0) {
        // No extent to show (a board without size): nothing to frame.
        NavButtonRects.fill(std::nullopt);
        NavBitmap.fill(Qt::transparent);
        return;
    }

    common::TRect view;
    view.Left = cw * scrollX / EW + 2;
    view.Top = ch * scrollY / EH + 2;
    view.Right = static_cast<int>((cw / zoom) * W / EW + view.Left + 2.0);
    view.Bottom = static_cast<int>((ch / zoom) * H / EH + view.Top + 2.0);

    auto set_if = [this](int button, bool shown, common::TRect rect) {
        NavButtonRects[static_cast<size_t>(button)] = shown ? std::optional(rect) : std::nullopt;
    };
    const QSize left_size = NavNormalBmps[kNavLeft].size();
    const QSize up_size = NavNormalBmps[kNavUp].size();
    const QSize right_size = NavNormalBmps[kNavRight].size();
    const QSize down_size = NavNormalBmps[kNavDown].size();
    set_if(kNavLeft, scrollX >= 1, {view.Left - left_size.width(), view.Top, view.Left, view.Bottom});
    set_if(kNavUp, scrollY >= 1, {view.Left, view.Top - up_size.height(), view.Right, view.Top});
    set_if(kNavRight, scrollX < EW - W / zoom,
           {view.Right, view.Top, view.Right + right_size.width(), view.Bottom});
    set_if(kNavDown, scrollY < EH - H / zoom,
           {view.Left, view.Bottom, view.Right, view.Bottom + down_size.height()});
    set_if(kNavZoomOut, zoom > 1 + kZoomEpsilon, {cw - 98, 2, cw - 58, 42});
    set_if(kNavZoomIn, zoom < kMaxZoom - kZoomEpsilon, {cw - 38, 2, cw + 2, 42});

    if (zoom <= 1 + kZoomEpsilon && W >= EW && H >= EH) {
        // The whole extent is on the screen: no page picture, only the buttons.
        NavBitmap.fill(Qt::transparent);
    } else {
        NavBitmap.fill(0xFFFFFFFF);
        {
            QPainter painter(&NavBitmap);
            painter.setPen(NavFrameBrush);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(0, 0, cw + 4, ch + 4));
            const QRect source(0, 0, EW, EH);
            const QRect target(2, 2, cw, ch);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, background, source);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, ink, source);
            painter.setPen(NavViewBrush);
            painter.drawRect(
                QRectF(QPointF(view.Left - 1, view.Top - 1), QPointF(view.Right + 1, view.Bottom + 1)));
        }
        DimOutsideView(NavBitmap, cw, ch, view);
    }

    QPainter painter(&NavBitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int button = 0; button < kNavButtonCount; ++button) {
        const auto& rect = NavButtonRects[static_cast<size_t>(button)];
        if (rect) {
            painter.drawImage(rect->ToQRect(), NavNormalBmps[static_cast<size_t>(button)]);
        }
    }
}

int TThum::ButtonAt(QPoint point) const {
    const QPoint local = point - QPoint(NavLeft, NavTop);
    for (int button = 0; button < kNavButtonCount; ++button) {
        const auto& rect = NavButtonRects[static_cast<size_t>(button)];
        if (rect && Contains(*rect, local)) {
            return button;
        }
    }
    return -1;
}

void TThum::DrawButton(int button, const QImage& picture) {
    const auto& rect = NavButtonRects[static_cast<size_t>(button)];
    if (!rect) {
        return;
    }
    QPainter painter(&NavBitmap);
    painter.drawImage(rect->ToQRect(), picture);
}

const TThum::NavEvent& TThum::EventOf(int button) const {
    static const std::array<NavEvent TThum::*, kNavButtonCount> events = {
        &TThum::OnNavLeft, &TThum::OnNavUp,      &TThum::OnNavRight,
        &TThum::OnNavDown, &TThum::OnNavZoomOut, &TThum::OnNavZoomIn};
    return this->*events[static_cast<size_t>(button)];
}

bool TThum::PointerDown(QPoint point) {
    PressedButton = -1;
    const int button = ButtonAt(point);
    if (button < 0) {
        return false;
    }
    DrawButton(button, NavPressedBmps[static_cast<size_t>(button)]);
    PressedButton = button;
    return true;
}

bool TThum::PointerMove(QPoint point) {
    if (PressedButton < 0) {
        return false;
    }
    const auto& rect = NavButtonRects[static_cast<size_t>(PressedButton)];
    if (rect && Contains(*rect, point - QPoint(NavLeft, NavTop))) {
        DrawButton(PressedButton, NavNormalBmps[static_cast<size_t>(PressedButton)]);
    }
    return true;
}

bool TThum::PointerUp(QPoint point) {
    if (PressedButton < 0) {
        return false;
    }
    const int button = PressedButton;
    PressedButton = -1;
    const auto& rect = NavButtonRects[static_cast<size_t>(button)];
    if (rect && Contains(*rect, point - QPoint(NavLeft, NavTop))) {
        DrawButton(button, NavNormalBmps[static_cast<size_t>(button)]);
        if (const NavEvent& event = EventOf(button)) {
            event(*this);
        }
    }
    return true;
}

}  // namespace board
