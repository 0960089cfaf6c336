#include "Kv/NavForm.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"

namespace kv {

namespace x11 = platform::x11;

int NavFixedWidth = 463;

namespace {

// The close box's two pictures, painted once for the life of the program.
QImage CloseBoxPicture(QColor background) {
    QImage picture(24, 24, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawLine(QPointF(7, 7), QPointF(17, 17));
    painter.drawLine(QPointF(17, 7), QPointF(7, 17));
    return picture;
}

const QImage& CloseNormalBmp() {
    static const QImage picture = CloseBoxPicture(QColor(0x80, 0x80, 0x80));
    return picture;
}

const QImage& CloseOverBmp() {
    static const QImage picture = CloseBoxPicture(QColor(0xE8, 0x11, 0x23));
    return picture;
}

QRect Box(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

const QImage* GetWindowIcon(TVisibleWin* win) {
    if (win->Icon) {
        return win->Icon.get();
    }
    const x11::Image icon = x11::WindowIcon(win->Handle);
    QImage bitmap = common::IconToBitmap(icon);
    if (bitmap.isNull()) {
        return nullptr;  // asked again at the next rebuild
    }
    win->Icon = std::make_unique<QImage>(std::move(bitmap));
    return win->Icon.get();
}

TNavForm::TNavForm(QWidget* owner, TContainer* container)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Container(container) {
    setObjectName(QStringLiteral("NavForm"));
    setWindowTitle(QStringLiteral("Brenmoor导航"));
    setAttribute(Qt::WA_TranslucentBackground);
    StartDrag = [this](TVisibleWin* win) { DragOut(win); };
    const bool simple = common::SysConfig && common::SysConfig->IsSimple;
    const common::TRect bounds = common::GetDisplayBounds(container->DisplayRecord);
    Scale = container->DisplayRecord->Scale / 100.0;
    const int h = static_cast<int>(bounds.Left / Scale - bounds.Left);
    const int w = bounds.Right - bounds.Left;
    NavFixedWidth = simple ? 329 : 463;
    Cells = (w * 8 / 10 - NavFixedWidth + 10) / kCell;
    const int width = NavFixedWidth + Cells * kCell - 10;
    setGeometry(bounds.Left + h + (w - width) / 2, bounds.Bottom - 160, width, 160);
    Desktop = RealNavDesktop();
    CreateImages(simple);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TNavForm::Timer1Timer);
    Timer1.start();
    SlideTimer.setInterval(30);
    connect(&SlideTimer, &QTimer::timeout, this, &TNavForm::SlideTick);
    SlideTimer.start();
}

TNavForm::~TNavForm() {
    ClearThumbs();
}

void TNavForm::CreateImages(bool simple) {
    // Design places on a 1350-pixel surface; all but LeftImg keep their distance to its right edge.
    const int shift = width() - 2 * kSurfaceMargin - 1350;
    const int closing = simple ? 134 : 0;  // the hidden buttons' gap
    struct Design {
        TNavImage* image;
        QRect bounds;
        int tag;
        void (TNavForm::*click)();
    };
    const Design designs[] = {
        {&LayoutImg, QRect(1244 + shift, 77, 57, 57), 0, &TNavForm::LayoutImgClick},
        {&AboutImg, QRect(1310 + shift, 10, 40, 62), 1, &TNavForm::AboutImgClick},
        {&ExitImg, QRect(1310 + shift, 74, 40, 62), 2, &TNavForm::ExitImgClick},
        {&OpenImg, QRect(976 + shift + closing, 10, 124, 124), 3, &TNavForm::OpenImgClick},
        {&RoomImg, QRect(1110 + shift, 10, 57, 57), 4, &TNavForm::RoomImgClick},
        {&TeamImg, QRect(1110 + shift, 77, 57, 57), 5, &TNavForm::TeamImgClick},
        {&AirImg, QRect(1177 + shift, 10, 57, 57), 6, &TNavForm::AirImgClick},
        {&RecordImg, QRect(1177 + shift, 77, 57, 57), 7, &TNavForm::RecordImgClick},
        {&BoardImg, QRect(1244 + shift, 10, 57, 57), 8, &TNavForm::BoardImgClick},
        {&LeftImg, QRect(0, 10, 28, 124), 9, &TNavForm::LeftImgClick},
        {&RightImg, QRect(948 + shift + closing, 10, 28, 124), 10, &TNavForm::RightImgClick},
    };
    for (const Design& design : designs) {
        design.image->Bounds = design.bounds;
        design.image->Tag = design.tag;
        design.image->Picture = common::NavBtnBmps[static_cast<std::size_t>(2 * design.tag)];
        design.image->Click = design.click;
    }
    for (TNavImage* image : {&RoomImg, &TeamImg, &AirImg, &RecordImg}) {
        image->Visible = !simple;
    }
    LeftImg.Visible = RightImg.Visible = false;
    TeamImg.Enabled = common::SysConfig && common::SysConfig->HasTeam;
    RoomImg.Enabled = common::SysConfig && common::SysConfig->RoomExists;
}

std::vector<TNavImage*> TNavForm::Images() {
    return {&LayoutImg, &AboutImg, &ExitImg,  &OpenImg, &RoomImg, &TeamImg,
            &AirImg,    &RecordImg, &BoardImg, &LeftImg, &RightImg};
}

TNavImage* TNavForm::ImageAt(QPointF point) {
    for (TNavImage* image : Images()) {
        if (image->Visible && image->Enabled && image->Bounds.contains(point.toPoint())) {
            return image;
        }
    }
    return nullptr;
}

void TNavForm::ClearThumbs() {
    for (TNavThumb& thumb : Thumbs) {
        if (thumb.Thumbnail != 0) {
            x11::UnregisterThumbnail(thumb.Thumbnail);
        }
    }
    Thumbs.clear();
}

void TNavForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TNavForm::FormShow() {
    resize(Cells * kCell + NavFixedWidth - 10, 160);
    // Only the drawn surface shows and takes clicks, with or without a compositor.
    setMask(QRegion(kSurfaceMargin, kSurfaceMargin, width() - 2 * kSurfaceMargin, height() - kSurfaceMargin));
    LayoutThumbs();
}

void TNavForm::RefreshBar() {
    ++refreshes_;
    LayoutThumbs();
}

void TNavForm::LayoutThumbs() {
    ClearThumbs();
    for (TVisibleWin* win : VisibleWinVtr) {
        Thumbs.push_back(TNavThumb{0, win, {}, GetWindowIcon(win)});
    }
    const int count = static_cast<int>(Thumbs.size());
    if (FirstThumb > 0 && FirstThumb + Cells > count) {
        FirstThumb = count > Cells ? count - Cells : 0;
    }
    FirstThumb = std::max(FirstThumb, 0);
    LeftImgVisible = LeftImg.Visible = FirstThumb > 0;
    RightImgVisible = RightImg.Visible = Cells + FirstThumb < count;
    LayoutPicture = LayoutImg.Picture = common::NavBtnBmps[Container->MaxWins == 1 ? 0 : 1];

    const int strip = StripWidth();
    const auto destination = static_cast<x11::WindowId>(winId());
    for (int i = 0; i < count; ++i) {
        TNavThumb& thumb = Thumbs[static_cast<std::size_t>(i)];
        const int x = CellX(i);
        if (!CellVisible(x)) {
            continue;
        }
        const TVisibleWin* src = thumb.Win->Player ? thumb.Win->Player.get() : thumb.Win;
        thumb.Thumbnail = x11::RegisterThumbnail(destination, src->Handle);
        if (thumb.Thumbnail == 0) {
            continue;
        }
        const auto size = x11::ThumbnailSourceSize(thumb.Thumbnail);
        if (!size || size->width < 241) {
            continue;
        }
        const int cx = size->width;
        const int cy = size->height;
        common::TRect dest{0, 0, cx, cy};
        common::FitRect(dest, common::TRect{0, 0, 178, 100});
        x11::Rect source{0, 0, cx, cy};
        const int fw = dest.Right - dest.Left;
        if (fw <= 0) {
            continue;  // a source too tall to show: the cuts below would divide by 0
        }
        const int m = (178 - fw) / 2;
        if (x < 0 && -x - m > 0) {
            const int c = -x - m;
            dest.Left += c;
            source.left = c * cx / fw;
        } else if (x >= 0 && x + 178 > strip) {
            const int e = x + kCell - m - Cells * kCell;
            if (e > 0) {
                source.right = cx - e * cx / fw;
                dest.Right = dest.Right + m - x + Cells * kCell - kCell;
            }
        }
        const int dx = static_cast<int>(Scale * (x + 44));
        const int dy = static_cast<int>(Scale * 50);
        const int width = static_cast<int>(Scale * (dest.Right - dest.Left));
        const int height = static_cast<int>(Scale * (dest.Bottom - dest.Top));
        dest = common::TRect{dest.Left + dx, dest.Top + dy, dest.Left + dx + width, dest.Top + dy + height};
        thumb.Dest = dest;
        x11::ThumbnailProperties properties;
        properties.destination = x11::Rect{dest.Left, dest.Top, dest.Right, dest.Bottom};
        properties.source = source;
        properties.visible = true;
        properties.client_only = false;
        x11::UpdateThumbnail(thumb.Thumbnail, properties);
    }
    update();
}

bool TNavForm::PressIn(const common::TRect& r) const {
    const int px = static_cast<int>(std::floor(PressX + 0.5));
    const int py = static_cast<int>(std::floor(PressY + 0.5));
    return px >= r.Left && px < r.Right && py >= r.Top && py < r.Bottom;
}

void TNavForm::PaintSurface(QPainter& painter) {
    const int strip = StripWidth();
    for (int i = 0; i < static_cast<int>(Thumbs.size()); ++i) {
        const TNavThumb& thumb = Thumbs[static_cast<std::size_t>(i)];
        const int x = CellX(i);
        if (!CellVisible(x)) {
            continue;
        }
        const int g = std::max(x, 0);
        const int r = std::min(x + 178, strip);
        painter.fillRect(Box(g + 28, 10, r + 28, 34), QColor::fromRgba(0xFFE4F7FD));
        if (thumb.Icon != nullptr) {
            painter.drawImage(Box(g + 30, 14, g + 46, 30), *thumb.Icon);
        }
        if (g + 24 < r && thumb.Win != nullptr) {
            painter.setPen(Qt::black);
            painter.drawText(Box(g + 52, 12, g + 52 + std::min(r - g - 24, 130), 32),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, thumb.Win->Title);
        }
        if (g + 154 < r) {
            const common::TRect close{g + 180, 10, g + 204, 34};
            painter.drawImage(close.ToQRect(), PressIn(close) ? CloseOverBmp() : CloseNormalBmp());
        }
        painter.fillRect(Box(g + 28, 34, r + 28, 134), QColor::fromRgba(0xFF333333));
    }
}

void TNavForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect().adjusted(kSurfaceMargin, kSurfaceMargin, -kSurfaceMargin, 0),
                     QColor::fromRgba(0xE0202830));
    painter.translate(kSurfaceMargin, kSurfaceMargin);
    PaintSurface(painter);
    for (const TNavImage* image : Images()) {
        if (image->Visible) {
            painter.setOpacity(image->Enabled ? 1.0 : 0.4);
            painter.drawImage(image->Bounds, image->Picture);
        }
    }
}

void TNavForm::FormMouseDown(QPointF point) {
    IdleTicks = 0;
    PressX = point.x();
    PressY = point.y();
    DragOffset = 0;
    DragState = 0;
    update();
}

void TNavForm::FormMouseMove(QPointF point, bool left_down) {
    if (PressX == 0.0 || !left_down) {
        return;
    }
    IdleTicks = 0;
    if (DragState == 2) {
        return;
    }
    const double dx = point.x() - PressX;
    const double dy = point.y() - PressY;
    if (DragState == 1) {
        DragOffset = static_cast<int>(dx);
        LayoutThumbs();
        return;
    }
    if (std::hypot(dx, dy) <= 10.0) {
        return;
    }
    if (std::abs(dx) > std::abs(dy)) {
        DragState = 1;
        DragOffset = static_cast<int>(dx);
        LayoutThumbs();
        return;
    }
    if (dy >= 0) {
        return;
    }
    for (int i = 0; i < static_cast<int>(Thumbs.size()); ++i) {
        const int left = 26 + kCell * (i - FirstThumb);
        if (left < -177 || left >= Cells * kCell + 10) {
            continue;
        }
        if (PressX >= left && PressX < left + 178 && PressY >= 10 && PressY < 110) {
            TVisibleWin* win = Thumbs[static_cast<std::size_t>(i)].Win;
            if (win == nullptr) {
                return;
            }
            DragState = 2;
            StartDrag(win);
            return;
        }
    }
}

void TNavForm::EndScroll() {
    FirstThumb = std::max(FirstThumb - DragOffset / kCell, 0);
    const int count = static_cast<int>(Thumbs.size());
    if (FirstThumb + Cells > count) {
        FirstThumb = count - Cells;
    }
    DragOffset = 0;
    LayoutThumbs();
}

void TNavForm::FormMouseUp() {
    IdleTicks = 0;
    if (DragState == 1) {
        EndScroll();
    }
    DragState = 0;
    PressX = PressY = 0;
    DragOffset = 0;
    update();
}

void TNavForm::Layout1MouseLeave() {
    if (DragState != 1) {
        return;
    }
    EndScroll();
    DragState = 0;
    PressX = PressY = 0;
}

void TNavForm::BkgRectClick() {
    for (int i = 0; i < static_cast<int>(Thumbs.size()); ++i) {
        const int x = CellX(i);
        if (!CellVisible(x) || !PressIn(common::TRect{x + 180, 10, x + 204, 34})) {
            continue;
        }
        const x11::WindowId handle = Thumbs[static_cast<std::size_t>(i)].Win->Handle;
        x11::CloseWindow(handle);
        x11::ActivateWindow(handle);
        return;
    }
}

void TNavForm::LeftImgClick() {
    FirstThumb = FirstThumb <= 0 ? 0 : FirstThumb - 1;
    DragOffset = 0;
    LayoutThumbs();
}

void TNavForm::RightImgClick() {
    const int count = static_cast<int>(Thumbs.size());
    FirstThumb += 1;
    if (count < Cells + FirstThumb) {
        FirstThumb = count - Cells;
    }
    DragOffset = 0;
    LayoutThumbs();
}

void TNavForm::SlideTick() {
    if (!common::AppRunning) {
        SlideTimer.stop();
        return;
    }
    const int bottom = common::GetDisplayBounds(Container->DisplayRecord).Bottom;
    const int top = y();
    if (!Container->Tiles().empty()) {
        const int before = IdleTicks++;
        if (before >= 300) {
            if (top < bottom) {
                move(x(), top + 10);
            }
            return;
        }
    } else {
        IdleTicks = 0;
    }
    if (top > bottom - 160) {
        move(x(), top - std::min(10, top - (bottom - 160)));
    }
}

bool TNavForm::PageKey(int key) {
    return StationForm != nullptr && StationForm->PageKey(key);
}

void TNavForm::DragOut(TVisibleWin* win) {
    auto* drag = new QDrag(this);  // Qt owns it
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kVisibleWinMimeType), QByteArray::number(static_cast<qulonglong>(win->Handle)));
    data->setText(win->Title);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(common::CaptureWindowScaled(win->Handle, 240, 135)));
    drag->exec(Qt::MoveAction);
    DragState = 0;
}

void TNavForm::mousePressEvent(QMouseEvent* event) {
    const QPointF point = event->position() - QPointF(kSurfaceMargin, kSurfaceMargin);
    // An image takes its own presses; the strip's gestures start beside them.
    if (TNavImage* image = event->button() == Qt::LeftButton ? ImageAt(point) : nullptr) {
        pressed_image_ = image;
        if (image == &LayoutImg) {
            OpenImgMouseUp(*image);  // the layout button's press handler
        } else {
            OpenImgMouseDown(*image);
        }
        return;
    }
    FormMouseDown(point);
}

void TNavForm::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->position() - QPointF(kSurfaceMargin, kSurfaceMargin),
                  (event->buttons() & Qt::LeftButton) != 0);
}

void TNavForm::mouseReleaseEvent(QMouseEvent* event) {
    if (TNavImage* image = std::exchange(pressed_image_, nullptr)) {
        if (image != &LayoutImg) {
            OpenImgMouseUp(*image);
        }
        if (event->button() == Qt::LeftButton &&
            ImageAt(event->position() - QPointF(kSurfaceMargin, kSurfaceMargin)) == image) {
            (this->*image->Click)();
        }
        return;
    }
    // A click is a release on the surface after a press there, whatever moved in between.
    const QRect surface(kSurfaceMargin, kSurfaceMargin, width() - 2 * kSurfaceMargin, height() - kSurfaceMargin);
    if (event->button() == Qt::LeftButton && PressX != 0.0 && DragState != 2 &&
        surface.contains(event->position().toPoint())) {
        BkgRectClick();
    }
    FormMouseUp();
}

void TNavForm::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Layout1MouseLeave();
}

void TNavForm::keyPressEvent(QKeyEvent* event) {
    const int key = TStationForm::PageKeyCode(event);
    if (key != 0 && PageKey(key)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace kv
