#include "subprocess/ScreenShotForm.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <thread>

#include "room/DisplayList.h"
#include "subprocess/Screenshot.h"

namespace subprocess {

TFormPoint DragStart;
TFormPoint DragCurrent;
TSelection Selection;
TScreenShotForm* ScreenShotForm = nullptr;

namespace x11 = platform::x11;

namespace {

constexpr QRgb kMaskColour = 0x77000000u;
constexpr auto kToolBarWait = std::chrono::milliseconds(500);
constexpr int kHideWaitRounds = 50;

int PrimaryScale() {
    return room::GetPrimaryDisplay()->Scale;
}

QRect ToQRect(const TSelection& s) {
    return QRect(QPoint(s.left, s.top), QPoint(s.right - 1, s.bottom - 1));
}

}  // namespace

TScreenShotForm::TScreenShotForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("ScreenShotForm"));
    setWindowTitle(QStringLiteral("ScreenShotForm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::CrossCursor);
    resize(640, 480);
    DragStart = {};
    DragCurrent = {};
    Selection = {};
    ScreenShotForm = this;
}

TScreenShotForm::~TScreenShotForm() {
    if (ScreenShotForm == this)
        ScreenShotForm = nullptr;
}

QImage TScreenShotForm::RunModal() {
    QEventLoop loop;
    modal_loop_ = &loop;
    showFullScreen();
    loop.exec();
    modal_loop_ = nullptr;
    return ResultBitmap;
}

void TScreenShotForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (modal_loop_ != nullptr)
        modal_loop_->quit();
}

QImage TScreenShotForm::GrabScreen() {
    const int scale = PrimaryScale();
    const std::optional<x11::Rect> area = CaptureArea();
    if (!area)
        return {};
    area_origin_ = QPoint(area->left, area->top);
    setGeometry(area->left, area->top, area->width() * 100 / scale, area->height() * 100 / scale);
    const x11::WindowId tool_bar = x11::FindWindow("FMTBtnForm", "按钮窗口");
    if (tool_bar != 0)
        x11::HideWindow(tool_bar);
    std::this_thread::sleep_for(kToolBarWait);
    QImage picture = ToQImage(x11::CaptureScreenArea(*area));
    if (tool_bar != 0)
        x11::ShowWindow(tool_bar);
    return picture;
}

void TScreenShotForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TScreenShotForm::FormShow() {
    if (!ScreenBitmap.isNull())
        return;
    ScreenBitmap = GrabScreen();
    MaskBitmap = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
    MaskBitmap.fill(0x00000000u);
    QPainter painter(&MaskBitmap);
    painter.fillRect(QRect(0, 0, ScreenBitmap.width(), ScreenBitmap.height()), QColor::fromRgba(kMaskColour));
}

void TScreenShotForm::RebuildMask(const QRect& source) {
    if (MaskBitmap.isNull())
        return;
    MaskBitmap.fill(0x00000000u);
    QPainter painter(&MaskBitmap);
    painter.fillRect(QRect(0, 0, ScreenBitmap.width(), ScreenBitmap.height()), QColor::fromRgba(kMaskColour));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(ToQRect(Selection), ScreenBitmap, source);
}

QRect TScreenShotForm::Scaled(const TSelection& s) const {
    const int scale = PrimaryScale();
    return ToQRect({s.left * scale / 100, s.top * scale / 100, s.right * scale / 100, s.bottom * scale / 100});
}

void TScreenShotForm::paintEvent(QPaintEvent* event) {
    if (MaskBitmap.isNull())
        return;
    QPainter painter(this);
    // The frozen picture under the mask looks as the live screen through it would, compositor or not.
    painter.drawImage(rect(), ScreenBitmap);
    painter.drawImage(event->rect(), MaskBitmap, event->rect());
}

void TScreenShotForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    DragStart = {static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    if (!Selection.Exists() || !Selection.Contains(DragStart))
        return;
    const QRect crop = Scaled(Selection);
    ResultBitmap = QImage(Selection.right - Selection.left, Selection.bottom - Selection.top, QImage::Format_RGB32);
    QPainter painter(&ResultBitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(ResultBitmap.rect(), ScreenBitmap, crop);
    painter.end();
    close();
}

void TScreenShotForm::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    DragCurrent = {static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    if (DragStart.x < 0)
        return;
    Selection = {std::min(DragStart.x, DragCurrent.x), std::min(DragStart.y, DragCurrent.y),
                 std::max(DragStart.x, DragCurrent.x), std::max(DragStart.y, DragCurrent.y)};
    RebuildMask(Scaled(Selection));
    update();
}

void TScreenShotForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || DragStart.x < 0 || DragCurrent.x >= 0)
        return;
    PickWindowUnderPointer();
}

void TScreenShotForm::PickWindowUnderPointer() {
    const int scale = PrimaryScale();
    const x11::WindowId own = static_cast<x11::WindowId>(winId());
    hide();
    const std::optional<x11::Point> pointer = x11::PointerPosition();
    x11::WindowId picked = 0;
    // The form must be gone from the screen before the window under the pointer is asked for.
    for (int round = 0; pointer && round < kHideWaitRounds; ++round) {
        QCoreApplication::processEvents();
        picked = x11::WindowAt(*pointer);
        if (picked != own)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (picked != 0 && picked != own) {
        if (const std::optional<x11::WindowInfo> info = x11::Describe(picked)) {
            // Screen pixels to form coordinates of this capture area and scale.
            const auto form = [&](int screen, int origin) { return (screen - origin) * 100 / scale; };
            Selection = {form(info->frame.left, area_origin_.x()), form(info->frame.top, area_origin_.y()),
                         form(info->frame.right, area_origin_.x()), form(info->frame.bottom, area_origin_.y())};
            RebuildMask(Scaled(Selection));
        }
    }
    showFullScreen();
}

}  // namespace subprocess
