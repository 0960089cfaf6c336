#include "Common/BaseForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include "Common/DisplayList.h"
#include "Common/FormLook.h"

namespace common {

namespace {

constexpr int kDesignWidth = 516;
constexpr int kDesignHeight = 262;
constexpr int kTitleHeight = 50;
constexpr int kDesignMargin = 5;
constexpr int kMinimumWidthWithMinImg = 800;
constexpr int kMinimumHeightWithMinImg = 600;
constexpr const char* kAnchorRight = "anchorRight";

int KelvaneWorkAreaHeight() {
    return GetPrimaryDisplay()->WorkArea.Height();
}

WorkAreaHeightSource& WorkAreaHeightSlot() {
    static WorkAreaHeightSource source = KelvaneWorkAreaHeight;
    return source;
}

QWidget* OwnerWindow(QWidget* owner) {
    return owner != nullptr ? owner->window() : nullptr;
}

}  // namespace

void SetPrimaryWorkAreaHeightSource(WorkAreaHeightSource source) {
    WorkAreaHeightSlot() = source ? std::move(source) : KelvaneWorkAreaHeight;
}

TBaseForm::TBaseForm(QWidget* owner) : QDialog(OwnerWindow(owner), Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("BaseForm");
    setWindowTitle(QStringLiteral("对话框"));
    // Only the client rectangle and its shadow are seen.
    setAttribute(Qt::WA_TranslucentBackground);
    // A closed base form frees itself.
    setAttribute(Qt::WA_DeleteOnClose);

    ClientRect = new QWidget(this);
    ClientRect->setObjectName("ClientRect");
    FillWith(ClientRect, Qt::white);
    GlowEffect1 = AddGlowEffect(ClientRect, kDesignMargin);

    TitleRect = new QWidget(ClientRect);
    TitleRect->setObjectName("TitleRect");
    FillWith(TitleRect, QColor(0x06, 0x67, 0xD8));
    TitleRect->installEventFilter(this);

    TitleImg = new QLabel(TitleRect);
    TitleImg->setObjectName("TitleImg");
    TitleImg->setPixmap(QPixmap::fromImage(pictures::TitleBackground()));
    TitleImg->setScaledContents(true);
    TitleImg->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The images anchor to the right edge of the laid-out bar, so the design size comes first.
    SetDesignSize(kDesignWidth, kDesignHeight);

    CloseImg = MakeTitleImage(pictures::TitleButton::Close, 463, 1, 2);
    CloseImg->setObjectName("CloseImg");
    CloseImg->SetOnClick([this](QObject*) { CloseImgClick(); });
    MaxImg = MakeTitleImage(pictures::TitleButton::Maximise, 427, 5, 6);
    MaxImg->setObjectName("MaxImg");
    MaxImg->SetOnClick([this](QObject*) { MaxImgClick(); });
    MaxImg->hide();
    MinImg = MakeTitleImage(pictures::TitleButton::Minimise, 391, 3, 4);
    MinImg->setObjectName("MinImg");
    MinImg->SetOnClick([this](QObject*) { MinImgClick(); });
    MinImg->hide();
    RestoreImg = MakeTitleImage(pictures::TitleButton::Restore, 427, 7, 8);
    RestoreImg->setObjectName("RestoreImg");
    RestoreImg->SetOnClick([this](QObject*) { RestoreImgClick(); });
    RestoreImg->hide();
    for (TitleBarImage* image : {CloseImg, MaxImg, MinImg, RestoreImg}) {
        image->SetOnMouseDown([this](QObject* sender) { CloseImgMouseDown(sender); });
        image->SetOnMouseUp([this](QObject* sender) { CloseImgMouseUp(sender); });
    }

    Layout1 = new QWidget(TitleRect);
    Layout1->setObjectName("Layout1");
    Layout1->setGeometry(14, 14, 400, 23);
    Layout1->setAttribute(Qt::WA_TransparentForMouseEvents);
    TitleLbl = new QLabel(QStringLiteral("标题"), Layout1);
    TitleLbl->setObjectName("TitleLbl");
    TitleLbl->setGeometry(0, 0, 325, 23);
    TitleLbl->setWordWrap(false);
    QFont title_font = TitleLbl->font();
    title_font.setPixelSize(18);
    TitleLbl->setFont(title_font);
    TitleLbl->setStyleSheet("color: white;");
}

TitleBarImage* TBaseForm::MakeTitleImage(pictures::TitleButton button, int x, int hover_animation,
                                         int press_animation) {
    auto* image = new TitleBarImage(TitleRect, pictures::TitleButtonPictures(button),
                                    QString("BitmapAnimation%1").arg(hover_animation),
                                    QString("BitmapAnimation%1").arg(press_animation));
    PlaceTitleImage(image, x, 7);
    return image;
}

void TBaseForm::PlaceTitleImage(TitleBarImage* image, int x, int y) {
    // Anchored to the top and right: it keeps this distance to the right edge of the title bar.
    image->setProperty(kAnchorRight, TitleRect->width() - x);
    image->move(x, y);
}

QPoint TBaseForm::OwnerCentre() const {
    if (const QWidget* owner = parentWidget()) {
        return owner->frameGeometry().center();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->availableGeometry().center();
    }
    return {};
}

void TBaseForm::SetDesignSize(int width, int height) {
    const QPoint centre = OwnerCentre();
    SetBounds(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

void TBaseForm::SetBounds(int left, int top, int width, int height) {
    if (MinImg != nullptr && !MinImg->isHidden()) {
        width = std::max(kMinimumWidthWithMinImg, width);
        height = std::max(kMinimumHeightWithMinImg, height);
    }
    height = std::min(height, WorkAreaHeightSlot()());
    setGeometry(left, top, width, height);
    // A hidden form gets its resize event only when shown; the parts must fit now.
    LayOutClientRect();
}

void TBaseForm::LayOutClientRect() {
    ClientRect->setGeometry(
        rect().adjusted(client_margin_, client_margin_, -client_margin_, -client_margin_));
    TitleRect->setGeometry(0, 0, ClientRect->width(), kTitleHeight);
    TitleImg->setGeometry(TitleRect->width() - TitleImg->pixmap().width(), 0, TitleImg->pixmap().width(),
                          kTitleHeight);
    for (TitleBarImage* image : {CloseImg, MaxImg, MinImg, RestoreImg}) {
        if (image == nullptr) {
            continue;  // still being built
        }
        image->move(TitleRect->width() - image->property(kAnchorRight).toInt(), image->y());
    }
    LayOutParts();
}

void TBaseForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutClientRect();
}

void TBaseForm::keyPressEvent(QKeyEvent* event) {
    // A plain form: Esc and Enter mean nothing unless a derived form says so.
    QWidget::keyPressEvent(event);
}

void TBaseForm::reject() {
    done(mrCancel);
}

bool TBaseForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != TitleRect) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                TitleRectMouseDown(mouse->globalPosition().toPoint());
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (dragging_by_hand_ && (mouse->buttons() & Qt::LeftButton)) {
                move(mouse->globalPosition().toPoint() - drag_offset_);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            dragging_by_hand_ = false;
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void TBaseForm::TitleRectMouseDown(const QPoint& global_position) {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    QWindow* window = windowHandle();
    dragging_by_hand_ = window == nullptr || !window->startSystemMove();
    drag_offset_ = global_position - pos();
}

void TBaseForm::CloseImgClick() {
    close();
}

void TBaseForm::MinImgClick() {
    setWindowState((windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) | Qt::WindowMinimized);
}

void TBaseForm::MaxImgClick() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    client_margin_ = 0;
    RestoreImg->setProperty(kAnchorRight, MaxImg->property(kAnchorRight));
    RestoreImg->setGeometry(MaxImg->geometry());
    RestoreImg->show();
    MaxImg->hide();
    LayOutClientRect();
}

void TBaseForm::RestoreImgClick() {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    client_margin_ = kDesignMargin;
    RestoreImg->hide();
    MaxImg->show();
    LayOutClientRect();
}

bool TBaseForm::IsTitleImage(QObject* object) const {
    return object != nullptr &&
           (object == CloseImg || object == MaxImg || object == MinImg || object == RestoreImg);
}

void TBaseForm::CloseImgMouseDown(QObject* sender) {
    if (!IsTitleImage(sender)) {
        return;
    }
    auto* image = static_cast<TitleBarImage*>(sender);
    image->HoverAnimation()->Stop();
    image->PressAnimation()->SetInverse(false);
    image->PressAnimation()->Start();
}

void TBaseForm::CloseImgMouseUp(QObject* sender) {
    if (!IsTitleImage(sender)) {
        return;
    }
    static_cast<TitleBarImage*>(sender)->HoverAnimation()->Start();
}

}  // namespace common
