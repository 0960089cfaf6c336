#include "Kv/CoverForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Board/BoardForm.h"
#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/CoverPictures.h"
#include "Kv/ImageControl.h"
#include "Kv/NavForm.h"
#include "Kv/StationForm.h"
#include "Kv/TrayFrame.h"
#include "Kv/VisibleWin.h"
#include "platform/log/Log.h"
#include "platform/x11/QtWindowShape.h"

namespace kv {

namespace x11 = platform::x11;

namespace {

constexpr int kUpSize = 60;
constexpr int kBoardIconWidth = 72;
constexpr int kBoardIconHeight = 50;
constexpr int kComeBackTicks = -100;

QRegion Disc(QPoint centre, int radius) {
    return QRegion(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), QRegion::Ellipse);
}

// What a dial draws (visible) or takes the pointer on: its face, or only the centre (and the drag
// indicator) while its ring is closed. The sector test works on a closed ring too, so the input is the face.
QRegion DialShape(const TTrayFrame& dial, bool visible) {
    const QPoint face = dial.pos() + QPoint(TTrayFrame::kFaceLeft, TTrayFrame::kFaceLeft);
    if (!visible || dial.RingOpen()) {
        return QRegion(QRect(face, QSize(TTrayFrame::kFaceSize, TTrayFrame::kFaceSize)), QRegion::Ellipse);
    }
    const QPoint centre = face + QPoint(TTrayFrame::kFaceSize / 2, TTrayFrame::kFaceSize / 2);
    const int radius = dial.MouseImg->isHidden() ? TTrayFrame::kCentreRadius : pictures::kDragIndicatorRadius;
    return Disc(centre, radius);
}

}  // namespace

TCoverForm::TCoverForm(QWidget* owner, TContainer* container)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), Container(container) {
    setObjectName(QStringLiteral("CoverForm"));
    setWindowTitle(QStringLiteral("CoverForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    common::TRect r = common::GetDisplayBounds(container->DisplayRecord);
    const double s = container->DisplayRecord->Scale / 100.0;
    const int d = static_cast<int>(r.Left / s - r.Left);
    r.Left += d;
    r.Right += d;
    setGeometry(r.ToQRect());

    BkgImg = new TImageControl(this);
    BkgImg->setGeometry(rect());
    BkgImg->hide();
    BkgLayout = new QWidget(this);
    BkgLayout->setGeometry(rect());
    UpImg = new TImageControl(BkgLayout, pictures::UpArrow());
    UpImg->setGeometry(r.Width() / 2 - kUpSize / 2, r.Height() - kUpSize, kUpSize, kUpSize);
    UpImg->SetOnClick([this] { UpImgClick(); });
    BoardImg = new TImageControl(BkgLayout, pictures::BoardIcon());
    BoardImg->setGeometry(0, r.Height() / 2 - kBoardIconHeight / 2, kBoardIconWidth, kBoardIconHeight);
    BoardImg->SetOnClick([this] { BoardImgClick(); });
    BoardImg->hide();
    BkgImgPicture = common::BkgBmp;
    SyncBkgImg();
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer1.SetEnabled(true);
    if (qApp != nullptr) {
        qApp->installEventFilter(this);  // to see the station form's presses and activations
    }
}

TCoverForm::~TCoverForm() {
    tearing_down_ = true;
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
    Timer1.SetEnabled(false);
    DropMirror();
    delete BkgLayout;  // the dials go while the cover is whole
    BkgLayout = nullptr;
}

TContainer* TCoverForm::OtherContainer() const {
    return Container->Other();
}

TTrayFrame* TCoverForm::CreateTrayFrame(TMonitorItem* tile) {
    auto* dial = new TTrayFrame(this, BkgLayout, tile);
    dial->setObjectName(common::NextTrayFrameName());  // unique among the cover's components
    dial->OnMouseDown = [this](TTrayFrame* sender, Qt::MouseButton button, Qt::MouseButtons shift, float x,
                               float y) { DialMouseDown(sender, button, shift, x, y); };
    dial->OnMouseUp = [this](TTrayFrame* sender, Qt::MouseButton button, Qt::MouseButtons shift, float x,
                             float y) { DialMouseUp(sender, button, shift, x, y); };
    dial->OnMouseMove = [this](TTrayFrame* sender, Qt::MouseButtons shift, float x, float y) {
        FormMouseMove(sender, shift, x, y);
    };
    ++TrayFramesCreated;
    return dial;
}

void TCoverForm::ShowSnapshot(const QImage& picture, std::int64_t stamp) {
    BkgImgPicture = picture;  // a copy of its own
    SnapshotStamp = stamp;
    BkgImgVisible = true;
    SyncBkgImg();
}

void TCoverForm::SyncBkgImg() {
    BkgImg->SetPicture(BkgImgPicture);
    BkgImg->setVisible(BkgImgVisible);
    UpdateShape();
}

bool TCoverForm::PageKey(int key) {
    return StationForm != nullptr && StationForm->PageKey(key);
}

void TCoverForm::keyPressEvent(QKeyEvent* event) {
    const int key = TStationForm::PageKeyCode(event);
    if (key != 0 && PageKey(key)) {
        event->accept();  // the right screen's show took it: it ends here
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCoverForm::DialMouseDown(TTrayFrame* sender, Qt::MouseButton, Qt::MouseButtons, float X, float Y) {
    DragDial = sender;
    GrabX = static_cast<int>(X);
    GrabY = static_cast<int>(Y);
}

void TCoverForm::DialMouseUp(TTrayFrame*, Qt::MouseButton, Qt::MouseButtons, float, float) {
    DragDial = nullptr;
}

void TCoverForm::FormMouseMove(TTrayFrame*, Qt::MouseButtons shift, float X, float Y) {
    TTrayFrame* dial = DragDial.data();
    if (!shift.testFlag(Qt::LeftButton) || dial == nullptr || dial->Tile == nullptr) {
        DragDial = nullptr;
        return;
    }
    const common::TRect& tile = dial->Tile->TileRect;
    const int area_left = Container->GetAreaLeft();
    const int area_top = Container->GetAreaTop();
    const QPoint at = dial->pos();
    int x = std::max(tile.Left - area_left, static_cast<int>(X - GrabX + at.x()));
    x = std::min(tile.Right - area_left - dial->width(), x);
    int y = std::max(tile.Top - area_top, static_cast<int>(Y - GrabY + at.y()));
    y = std::min(tile.Bottom - area_top - dial->height(), y);
    dial->move(x, y);
}

void TCoverForm::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(nullptr, event->buttons(), static_cast<float>(event->position().x()),
                  static_cast<float>(event->position().y()));
}

void TCoverForm::UpImgClick() {
    Container->NavForm->IdleTicks = kComeBackTicks;
}

void TCoverForm::BoardImgClick() {
    try {
        Container->Board->OpenBoard(QString(), true, 1);
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Warning, "cover: the board did not open: %s", error.what());
    }
}

void TCoverForm::Timer1Timer() {
    Restack();
    // The station form is tracking a press or carrying a window.
    if (StationForm != nullptr && (StationForm->PressTime != 0 || StationForm->DragWin != nullptr)) {
        return;
    }
    TContainer* other = OtherContainer();
    if (other == nullptr) {
        return;
    }
    if (SnapshotWin != nullptr && SnapshotWin->Player && other->HasWin(SnapshotWin) && SnapshotBmp) {
        BkgLayout->setEnabled(false);
        // The stamps compare as the unsigned numbers they are.
        if (static_cast<std::uint64_t>(SnapshotStamp) < static_cast<std::uint64_t>(SnapshotTime)) {
            BkgImgPicture = *SnapshotBmp;
            SnapshotStamp = SnapshotTime;
        }
        SyncBkgImg();
        return;
    }
    if (SnapshotStamp != 0) {
        BkgImgPicture = common::BkgBmp;
        SnapshotStamp = 0;
    }
    if (BoardcastWin != nullptr && other->HasWin(BoardcastWin)) {
        BkgLayout->setEnabled(false);
        const x11::WindowId source = BoardcastWin->Player ? BoardcastWin->Player->Handle : BoardcastWin->Handle;
        if (MirrorThumb != 0 && MirrorSource != source) {
            DropMirror();
        }
        if (MirrorThumb == 0 && source != MirrorSource) {
            ShowMirror(source);
        }
        SyncBkgImg();
        return;
    }
    if (MirrorThumb != 0) {
        DropMirror();
        update();
    }
    BkgImgVisible = false;
    BkgLayout->setEnabled(true);
    const common::TRect bounds = common::GetDisplayBounds(Container->DisplayRecord);
    UpImg->setVisible(Container->NavForm != nullptr && Container->NavForm->y() >= bounds.Bottom);
    SyncBkgImg();
}

void TCoverForm::ShowMirror(x11::WindowId source) {
    MirrorThumb = x11::RegisterThumbnail(static_cast<x11::WindowId>(winId()), source);
    if (MirrorThumb == 0) {
        return;
    }
    const std::optional<x11::Size> size = x11::ThumbnailSourceSize(MirrorThumb);
    if (!size) {
        DropMirror();
        return;
    }
    const double ratio = devicePixelRatioF();
    common::TRect destination{0, 0, size->width, size->height};
    common::FitRect(destination, common::TRect{0, 0, static_cast<int>(width() * ratio),
                                               static_cast<int>(height() * ratio)});
    x11::ThumbnailProperties properties;
    properties.destination = x11::Rect{destination.Left, destination.Top, destination.Right, destination.Bottom};
    properties.visible = true;
    properties.client_only = true;
    if (x11::UpdateThumbnail(MirrorThumb, properties)) {
        MirrorSource = source;  // else the next tick registers it again
        MirrorRect = destination;
    }
}

void TCoverForm::DropMirror() {
    if (MirrorThumb != 0) {
        x11::UnregisterThumbnail(MirrorThumb);
    }
    MirrorThumb = 0;
    MirrorSource = 0;
    MirrorRect = {};
}

QRegion TCoverForm::InputShape() const {
    return Shape(false);
}

QRegion TCoverForm::VisibleShape() const {
    return Shape(true);
}

QRegion TCoverForm::Shape(bool visible) const {
    if (tearing_down_ || BkgLayout == nullptr) {
        return QRegion();
    }
    if (!BkgImg->isHidden()) {
        return QRegion(rect());
    }
    QRegion region;
    for (const QWidget* child : BkgLayout->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) {
            continue;
        }
        if (const auto* dial = dynamic_cast<const TTrayFrame*>(child)) {
            region += DialShape(*dial, visible);
        } else {
            region += child->geometry();
        }
    }
    if (MirrorSource != 0) {
        const double ratio = devicePixelRatioF();
        region += QRect(static_cast<int>(MirrorRect.Left / ratio), static_cast<int>(MirrorRect.Top / ratio),
                        static_cast<int>(MirrorRect.Width() / ratio), static_cast<int>(MirrorRect.Height() / ratio));
    }
    return region;
}

void TCoverForm::UpdateShape() {
    ApplyShape(false);
}

void TCoverForm::ApplyShape(bool force) {
    // Until Qt makes the native window there is nothing to shape (its creation applies the shape).
    if (tearing_down_ || internalWinId() == 0) {
        return;
    }
    const QRegion input = InputShape();
    const QRegion visible = VisibleShape();
    if (force || !shape_applied_ || input != applied_input_) {
        x11::SetInputShape(*this, input);
        applied_input_ = input;
    }
    if (force || !shape_applied_ || visible != applied_visible_) {
        x11::SetVisibleShape(*this, visible);
        applied_visible_ = visible;
    }
    shape_applied_ = true;
}

bool TCoverForm::eventFilter(QObject* watched, QEvent* event) {
    // A window manager may raise the station form over its own transients when it is pressed or
    // activated (openbox does): the next tick, once it is done, puts the cover and its bar back on top.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::WindowActivate) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == parentWidget()) {
        restack_pending_ = true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCoverForm::Restack() {
    if (!restack_pending_) {
        return;
    }
    restack_pending_ = false;
    // In their own order: the cover, an open board over it, the bar over both.
    raise();
    if (Container->Board != nullptr && Container->Board->isVisible()) {
        Container->Board->raise();
    }
    if (Container->NavForm != nullptr) {
        Container->NavForm->raise();
    }
}

bool TCoverForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WinIdChange) {
        ApplyShape(true);  // a shape lives with the native window
    }
    return handled;
}

}  // namespace kv
