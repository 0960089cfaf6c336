#include "BoardFormTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <QTimer>
#include <QTouchEvent>

#include "Board/BoardResources.h"
#include "Board/PageList.h"
#include "BoardTestSupport.h"
#include "Common/NvDialog.h"
#include "Common/SysConfig.h"

namespace board::testing_support {

namespace {

common::TNvDisplay ScreenDisplay(int index) {
    common::TNvDisplay display;
    display.Id = index + 1;
    display.IsPrimary = index == 0;
    display.Bounds = {index * kScreenWidth, 0, (index + 1) * kScreenWidth, kScreenHeight};
    display.WorkArea = display.Bounds;
    display.DeviceName = QStringLiteral("TEACH%1").arg(index + 1);
    return display;
}

QPointingDevice* TouchScreen() {
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

const QPointingDevice* Stylus() {
    static const QPointingDevice device(
        QStringLiteral("test pen"), 7002, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 0);
    return &device;
}

}  // namespace

FakeHost::FakeHost(int screen_count) : station_(std::make_unique<QWidget>()) {
    SetContainerServices(this);
    left_ = std::make_unique<FakeContainer>(ScreenDisplay(0));
    left_->SetBoard(new TBoardForm(station_.get(), left_.get()));
    left_published_ = true;
    if (screen_count > 1) {
        right_ = std::make_unique<FakeContainer>(ScreenDisplay(1));
        right_->SetBoard(new TBoardForm(station_.get(), right_.get()));
        right_published_ = true;
    }
}

FakeHost::~FakeHost() {
    SetContainerServices(nullptr);
    station_.reset();  // destroys the boards it owns
}

QRect FakeHost::StationFormBounds() const {
    return QRect(0, 0, (right_ ? 2 : 1) * kScreenWidth, kScreenHeight);
}

void BoardFormTest::SetUp() {
    EnsureBoardResources();
    common::SetHostBuild(common::HostBuild::Kelvane);
    common::SysConfig = std::make_unique<common::TSysConfig>();
    common::SysConfig->MaxWidth = kCanvasWidth;
    common::SysConfig->MaxHeight = kCanvasHeight;
    Pages.Clear();
    BoardSpan = 0;
}

void BoardFormTest::TearDown() {
    Pages.Clear();
    common::SysConfig.reset();
    common::SetHostBuild(common::HostBuild::Kelvane);
}

void SingleBoardTest::SetUp() {
    BoardFormTest::SetUp();
    host = std::make_unique<FakeHost>(1);
    board = host->Left();
    board->OpenBoard(QString(), true, 1);
}

void SingleBoardTest::TearDown() {
    host.reset();
    BoardFormTest::TearDown();
}

TPage& SingleBoardTest::Page() {
    return Pages.At(board->PageIndex);
}

QString WritePicture(const QString& folder, const QString& name, QSize size, QRgb color) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(QColor::fromRgba(color));
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
    return path;
}

void SendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void MouseStroke(QWidget* target, const std::vector<QPoint>& path) {
    SendMouse(target, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < path.size(); ++i) {
        SendMouse(target, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(target, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
}

void SendTouch(QWidget* target, QEvent::Type type, const std::vector<TouchPoint>& points) {
    if (type == QEvent::TouchCancel) {
        QTouchEvent cancel(QEvent::TouchCancel, TouchScreen());
        QApplication::sendEvent(target, &cancel);
        return;
    }
    // Through the window system's path, as a touch screen delivers them.
    auto sequence = QTest::touchEvent(target, TouchScreen());
    for (const TouchPoint& point : points) {
        switch (point.state) {
            case QEventPoint::Pressed:
                sequence.press(point.id, point.at.toPoint(), target);
                break;
            case QEventPoint::Updated:
                sequence.move(point.id, point.at.toPoint(), target);
                break;
            case QEventPoint::Released:
                sequence.release(point.id, point.at.toPoint(), target);
                break;
            default:
                // A finger that stays where it is: its place is given again, since a new sequence does not
                // know where the earlier one left it.
                sequence.move(point.id, point.at.toPoint(), target);
                break;
        }
    }
}

void SendPen(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::MouseButtons buttons) {
    QTabletEvent event(type, Stylus(), at, target->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       button, buttons);
    QApplication::sendEvent(target, &event);
}

QImage Painted(QWidget* board) {
    return board->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool IsRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

bool IsGreenBoard(QRgb pixel) {
    return (pixel | 0xFF000000u) == 0xFF003822u;
}

void WhenMessageShown(std::function<void(const QString& text)> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* dialog = dynamic_cast<common::TNvDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(dialog->MsgLabel->text());
        dialog->reject();
    });
    poll->start();
}

void WhenMessageBoxShown(std::function<QMessageBox::StandardButton(const QMessageBox& box)> act) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (QAbstractButton* answer = box->button(act(*box))) {
            answer->click();
        } else {
            box->reject();
        }
    });
    poll->start();
}

}  // namespace board::testing_support
