#include "shell/BoardDisplayForm.h"

#include <QPainter>
#include <QPaintEvent>

#include <memory>

#include "Common/Exception.h"
#include "Common/Utils.h"
#include "platform/x11/Windows.h"
#include "shell/DisplayList.h"

namespace shell {

TBoardDisplayForm* BoardDisplayForm = nullptr;

namespace {

std::unique_ptr<TBoardDisplayForm>& Owned() {
    static std::unique_ptr<TBoardDisplayForm> form;
    return form;
}

}  // namespace

TBoardDisplayForm::TBoardDisplayForm(QWidget* owner) : QWidget(owner, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("BoardDisplayForm"));
    setWindowTitle(QStringLiteral("黑板"));
    RefreshDisplays();
    const TNvDisplay* primary = GetPrimaryDisplay();
    const TNvDisplay* target = !CombDisplays.empty()    ? CombDisplays.front()
                               : !AloneDisplays.empty() ? AloneDisplays.front()
                                                        : nullptr;
    if (target == nullptr) {
        throw common::Exception(QStringLiteral("意外的错误，未找到第二显示器"));
    }
    target_ = GetDisplayBounds(primary);
    common::FitRect(target_, GetDisplayBounds(target));
    setGeometry(target_.ToQRect());
    mirror_ = QImage(target_.Width(), target_.Height(), QImage::Format_ARGB32_Premultiplied);
    mirror_.fill(Qt::black);
}

void TBoardDisplayForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // To its place at the bottom, behind the other windows of that display; the window manager catches up.
    platform::x11::PlaceWindow(static_cast<platform::x11::WindowId>(winId()),
                               platform::x11::Placement{platform::x11::Rect{target_.Left, target_.Top,
                                                                            target_.Right, target_.Bottom},
                                                        platform::x11::Stacking::Bottom, false, false});
}

void TBoardDisplayForm::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(event->rect(), mirror_, event->rect());
}

TBoardDisplayForm& CreateBoardDisplayForm() {
    if (!Owned()) {
        Owned() = std::make_unique<TBoardDisplayForm>();
        BoardDisplayForm = Owned().get();
    }
    return *Owned();
}

void DestroyBoardDisplayForm() {
    BoardDisplayForm = nullptr;
    Owned().reset();
}

}  // namespace shell
