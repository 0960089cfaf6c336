// The room form's shape. The overlay covers the whole work area but draws only the floating bar, the
// sign-code box and the barrage texts; clicks anywhere else reach the windows below, and without a
// compositing manager (where its translucent pixels would show black) nothing else of it is drawn.
#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>

#include "platform/x11/Compositor.h"
#include "platform/x11/QtWindowShape.h"
#include "room/RoomMainForm.h"

namespace room {

namespace {

bool Shown(const QWidget* widget) {
    return widget != nullptr && !widget->isHidden();
}

}  // namespace

void TRoomMainForm::CreateShape() {
    ShapeCalls.set_input = [](QWidget& window, const QRegion& region) {
        return platform::x11::SetInputShape(window, region);
    };
    ShapeCalls.set_visible = [](QWidget& window, const QRegion& region) {
        return platform::x11::SetVisibleShape(window, region);
    };
    ShapeCalls.clear_visible = [](QWidget& window) { return platform::x11::ClearVisibleShape(window); };
    // Off X11 there is no shape to cut and no display to ask.
    ShapeCalls.compositing = [] {
        return QGuiApplication::platformName() == QLatin1String("xcb") && platform::x11::CompositingManagerRuns();
    };
    Compositing = ShapeCalls.compositing();
    ShapeFollows(BkgRect);
    ShapeFollows(SignCodeRect);
}

void TRoomMainForm::ShapeFollows(QWidget* child) {
    child->installEventFilter(this);
}

bool TRoomMainForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            ShapeChanged();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TRoomMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        // A new native window has no shape of ours.
        applied_input_.reset();
        applied_visible_.reset();
        visible_cut_ = false;
        ShapeChanged();
    }
    return QWidget::event(event);
}

void TRoomMainForm::ShapeChanged() {
    if (shape_pending_)
        return;
    shape_pending_ = true;
    QMetaObject::invokeMethod(this, [this] { ApplyShape(); }, Qt::QueuedConnection);
}

void TRoomMainForm::CheckCompositing() {
    const bool now = ShapeCalls.compositing();
    if (now == Compositing)
        return;
    Compositing = now;
    ShapeChanged();
}

QRegion TRoomMainForm::InputRegion() const {
    QRegion region;
    if (Shown(BkgRect))
        region += BkgRect->geometry();
    if (Shown(SignCodeRect))
        region += SignCodeRect->geometry();
    return region;
}

QRegion TRoomMainForm::VisibleRegion() const {
    QRegion region = InputRegion();
    for (const auto& [label, shape] : barrage_shapes_) {
        if (Shown(label))
            region += shape.translated(label->pos());
    }
    // Labels still beyond the edges change nothing that is seen.
    return region & rect();
}

void TRoomMainForm::ApplyShape() {
    shape_pending_ = false;
    if (!testAttribute(Qt::WA_WState_Created))
        return;  // comes back when the native window is made
    const QRegion input = InputRegion();
    if (applied_input_ != input) {
        ShapeCalls.set_input(*this, input);
        applied_input_ = input;
    }
    if (Compositing) {
        if (visible_cut_) {
            ShapeCalls.clear_visible(*this);
            visible_cut_ = false;
            applied_visible_.reset();
        }
        return;
    }
    const QRegion visible = VisibleRegion();
    if (!visible_cut_ || applied_visible_ != visible) {
        ShapeCalls.set_visible(*this, visible);
        applied_visible_ = visible;
        visible_cut_ = true;
    }
}

void TRoomMainForm::TrackBarrage(QLabel* label) {
    // The text's pixels, where its rendering is at least half opaque; the label only moves afterwards.
    QImage picture(label->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    label->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRegion text(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither)));
    barrage_shapes_[label] = text.isEmpty() ? QRegion(label->rect()) : text;
    ShapeFollows(label);
    ShapeChanged();
}

void TRoomMainForm::ForgetBarrage(const QLabel* label) {
    barrage_shapes_.erase(label);
    ShapeChanged();
}

}  // namespace room
