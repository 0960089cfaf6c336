// Barrage texts scrolling over the screen and the sign-code box of the room form.
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <memory>

#include "Common/ModalResult.h"
#include "Common/NvDialog.h"
#include "room/Dialogs.h"
#include "room/PageWindow.h"
#include "room/RoomMainForm.h"
#include "room/Utils.h"

namespace room {

namespace {

constexpr int kSignCodeRightGap = 243;
constexpr int kSignCodeWidth = 211;
constexpr int kSignCodeHeight = 58;
constexpr std::int64_t kSignCodeShowMs = 6000;

// The box's fill: a small tile of dark translucent stripes.
class TiledRect : public QWidget {
  public:
    explicit TiledRect(QWidget* parent) : QWidget(parent), tile_(8, 8, QImage::Format_ARGB32_Premultiplied) {
        tile_.fill(QColor(0, 0, 0, 150));
        QPainter painter(&tile_);
        painter.setPen(QColor(40, 40, 40, 170));
        painter.drawLine(0, 7, 7, 0);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(tile_));
    }

  private:
    QImage tile_;
};

// The close picture: a white cross on a round dark ground; a click inside it closes.
class CloseImage : public QWidget {
  public:
    CloseImage(QWidget* parent, std::function<void()> on_click) : QWidget(parent), on_click_(std::move(on_click)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 0, 0, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(8, 8), QPointF(16, 16));
        painter.drawLine(QPointF(16, 8), QPointF(8, 16));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click_)
            on_click_();
    }

  private:
    std::function<void()> on_click_;
};

}  // namespace

void TRoomMainForm::CreateSignCodeBox() {
    SignCodeRect = new TiledRect(this);
    SignCodeRect->setObjectName(QStringLiteral("SignCodeRect"));
    SignCodeRect->hide();
    SignCodeLabel = new QLabel(SignCodeRect);
    SignCodeLabel->setObjectName(QStringLiteral("SignCodeLabel"));
    SignCodeLabel->setGeometry(26, 1, 161, 56);
    SignCodeLabel->setTextFormat(Qt::PlainText);
    SignCodeLabel->setAlignment(Qt::AlignCenter);
    SignCodeLabel->setWordWrap(false);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(56);
    SignCodeLabel->setFont(font);
    QPalette palette = SignCodeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    SignCodeLabel->setPalette(palette);
    SignCodeCloseImage = new CloseImage(SignCodeRect, [this] { SignCodeCloseImageClick(); });
    SignCodeCloseImage->setObjectName(QStringLiteral("SignCodeCloseImage"));
    SignCodeCloseImage->setGeometry(187, 0, 24, 24);
    BarrageTimer.SetOnTimer([this] { BarrageTimerTimer(); });
    BarrageTimer.SetEnabled(true);
    RandomRange = [](int from, int to) { return QRandomGenerator::global()->bounded(from, to); };
    Now = [] { return NowMs(); };
}

void TRoomMainForm::PlaceSignCodeBox() {
    SignCodeRect->setGeometry(width() - kSignCodeRightGap - kSignCodeWidth, 0, kSignCodeWidth, kSignCodeHeight);
}

void TRoomMainForm::AddBarrage(const QString& text) {
    BarrageOn = true;
    auto* label = new QLabel(this);
    // Plain text: a text that looks like HTML is shown as it is.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("黑体"));
    font.setPixelSize(48);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xFFFF0000));
    label->setPalette(palette);
    label->setText(text);
    label->adjustSize();
    const double y = height() * RandomRange(10, 60) / 100.0;
    label->move(width(), static_cast<int>(y));
    label->show();
    TrackBarrage(label);
    Barrages[label] = RandomRange(4, 7);
}

void TRoomMainForm::ClearBarrage() {
    BarrageOn = false;
}

void TRoomMainForm::BarrageTimerTimer() {
    for (auto entry = Barrages.begin(); entry != Barrages.end();) {
        QLabel* label = entry->first;
        label->move(label->x() - entry->second, label->y());
        if (!BarrageOn || label->x() + label->width() < 0) {
            const std::unique_ptr<QLabel> freed(label);
            ForgetBarrage(label);
            entry = Barrages.erase(entry);
        } else {
            ++entry;
        }
    }
}

void TRoomMainForm::ShowSignCode(const QString& text) {
    SignCodeLabel->setText(text);
    SignCodeRect->setVisible(!text.isEmpty());
    if (!SignCodeRect->isHidden())
        SignCodeShownAt = Now();
}

void TRoomMainForm::SignCodeTick() {
    if (!SignCodeRect->isHidden() && Now() - SignCodeShownAt > kSignCodeShowMs)
        SignCodeRect->hide();
}

void TRoomMainForm::SignCodeCloseImageClick() {
    if (ShowDialog(QStringLiteral("确定要关闭吗?"), common::kDialogTypeInfo, common::MsgDlgButtons({common::mbOK, common::mbCancel}),
                   common::mbCancel) != common::mrOk)
        return;
    if (ClassroomPage)
        ClassroomPage->RunPageFunction(QStringLiteral("closeSignCode()"));
    SignCodeRect->hide();
}

}  // namespace room
