#include "Kv/ReturnForm.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "Kv/Container.h"

namespace kv {

TReturnForm* ReturnForm = nullptr;

namespace {

constexpr int kBarSize = 92;

// Our own picture: a round button with an arrow pointing back to the console display.
QPixmap BarPicture() {
    QPixmap picture(kBarSize, kBarSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x20, 0x7A, 0xD4, 0xE0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, kBarSize - 8, kBarSize - 8);
    painter.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(28, 46, 64, 46);
    painter.drawLine(28, 46, 44, 30);
    painter.drawLine(28, 46, 44, 62);
    return picture;
}

}  // namespace

TReturnForm::TReturnForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ReturnForm"));
    setWindowTitle(QStringLiteral("外部导航条窗口"));
    setAttribute(Qt::WA_TranslucentBackground);
    BarLayout = new QWidget(this);
    BarLayout->setGeometry(0, 0, kBarSize, kBarSize);
    BarImg = new QLabel(BarLayout);
    BarImg->setGeometry(0, 0, kBarSize, kBarSize);
    BarImg->setPixmap(BarPicture());
    BarImg->installEventFilter(this);
    BarLayout->hide();
    UpdateShape();
}

TReturnForm::~TReturnForm() {
    ReturnForm = nullptr;
}

void TReturnForm::BarImgClick() {
    if (LeftContainer) {
        LeftContainer->FreeWin = 0;
    }
    if (RightContainer) {
        RightContainer->FreeWin = 0;
    }
}

void TReturnForm::SetBarVisible(bool visible) {
    BarLayout->setVisible(visible);
    UpdateShape();
}

void TReturnForm::PlaceBar(const QRect& bounds) {
    BarLayout->setGeometry(bounds);
    UpdateShape();
}

void TReturnForm::UpdateShape() {
    // Only the button takes clicks; hidden, the shape is a pixel outside the form.
    setMask(BarLayout->isVisibleTo(this) ? QRegion(BarLayout->geometry(), QRegion::Ellipse)
                                         : QRegion(-1, -1, 1, 1));
}

bool TReturnForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BarImg && event->type() == QEvent::MouseButtonRelease) {
        BarImgClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kv
