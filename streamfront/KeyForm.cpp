#include "streamfront/KeyForm.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "streamfront/SkyloForm.h"

namespace streamfront {

TSkyloForm* SkyloForm = nullptr;
TKeyForm* KeyForm = nullptr;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 520;

}  // namespace

TKeyForm::TKeyForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("KeyForm"));
    setWindowTitle(QStringLiteral("Lumora投屏"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);

    BkgLayout = new QWidget(this);
    BkgLayout->setGeometry(0, 0, kWidth, kHeight);
    const QPixmap background(QStringLiteral(":/rcdata/KEY_BKG"));
    BkgImage = new QLabel(BkgLayout);
    BkgImage->setGeometry(0, 0, kWidth, kHeight);
    BkgImage->setPixmap(background);
    BkgImage->installEventFilter(this);
    // Without a compositor the transparent corners would show black: the window takes the panel's shape.
    setMask(background.mask());

    KeyLabel = new QLabel(BkgLayout);
    KeyLabel->setGeometry(0, 120, 801, 192);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(124);
    KeyLabel->setFont(font);
    KeyLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    KeyLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    KeyLabel->setWordWrap(false);

    CloseImage = new QLabel(BkgLayout);
    CloseImage->setGeometry(752, 0, 49, 24);
    CloseImage->setPixmap(QPixmap(QStringLiteral(":/rcdata/KEY_CLOSE")));
    CloseImage->setCursor(Qt::PointingHandCursor);
    CloseImage->installEventFilter(this);

    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TKeyForm::SetCode(const QString& code) {
    KeyLabel->setText(code);
}

void TKeyForm::ClickClose() {
    if (!SkyloForm)
        return;
    // A receiver that cannot be rebuilt is the user's business, but must not leave the event handler.
    try {
        SkyloForm->CloseImageClick();
    } catch (const std::exception& error) {
        ShowExceptionBox(QString::fromUtf8(error.what()));
    }
}

bool TKeyForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool left = mouse->button() == Qt::LeftButton;
    if (left && watched == CloseImage) {
        // A click: released over the picture.
        if (event->type() == QEvent::MouseButtonRelease && CloseImage->rect().contains(mouse->position().toPoint()))
            ClickClose();
        return true;
    }
    if (left && watched == BkgImage && event->type() == QEvent::MouseButtonPress) {
        BkgImageMouseDown();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TKeyForm::BkgImageMouseDown() {
    // The window manager moves the window with the pointer until the button is released.
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

}  // namespace streamfront
