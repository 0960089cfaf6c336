#pragma once
// Fixture of the board form tests: a fake window management with one or two teaching screens (each a
// container with its display and its board, under one station form), the settings object, and helpers
// that send synthetic mouse, touch and pen events and read the painted board back.

#include <gtest/gtest.h>

#include <QEvent>
#include <QEventPoint>
#include <QImage>
#include <QMessageBox>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Board/BoardForm.h"
#include "Board/ContainerServices.h"

namespace board::testing_support {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 960;

class FakeContainer : public BoardContainer {
  public:
    explicit FakeContainer(const common::TNvDisplay& display) : display_(display) {}
    const common::TNvDisplay* Display() const override { return &display_; }
    TBoardForm* BoardForm() const override { return board_; }
    void SetBoard(TBoardForm* board) { board_ = board; }

  private:
    common::TNvDisplay display_;
    TBoardForm* board_ = nullptr;
};

// Screens side by side, kScreenWidth x kScreenHeight each. Like the station form's first show, it builds
// the left container (and its board) before the right one, and publishes each container only once its
// board exists.
class FakeHost : public ContainerServices {
  public:
    explicit FakeHost(int screen_count);
    ~FakeHost() override;

    BoardContainer* LeftContainer() const override { return left_published_ ? left_.get() : nullptr; }
    BoardContainer* RightContainer() const override { return right_published_ ? right_.get() : nullptr; }
    QRect StationFormBounds() const override;

    TBoardForm* Left() const { return left_->BoardForm(); }
    TBoardForm* Right() const { return right_ ? right_->BoardForm() : nullptr; }
    QWidget* Station() const { return station_.get(); }

  private:
    std::unique_ptr<QWidget> station_;
    std::unique_ptr<FakeContainer> left_;
    std::unique_ptr<FakeContainer> right_;
    bool left_published_ = false;
    bool right_published_ = false;
};

class BoardFormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// One teaching screen whose board is open on a blank page.
class SingleBoardTest : public BoardFormTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    TPage& Page();

    std::unique_ptr<FakeHost> host;
    TBoardForm* board = nullptr;
};

// A picture file of the given size and colour in a private folder; returns its path.
QString WritePicture(const QString& folder, const QString& name, QSize size, QRgb color);

void SendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons buttons);
// Left-button press at the first point, moves with the button held through the rest, release at the last.
void MouseStroke(QWidget* target, const std::vector<QPoint>& path);

struct TouchPoint {
    int id = 0;
    QEventPoint::State state = QEventPoint::Stationary;
    QPointF at;
};
void SendTouch(QWidget* target, QEvent::Type type, const std::vector<TouchPoint>& points);
void SendPen(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::MouseButtons buttons);

// What the board shows on screen.
QImage Painted(QWidget* board);
bool IsRed(QRgb pixel);
bool IsGreenBoard(QRgb pixel);

// Runs act once a modal dialog runs, with the text of the message it shows, and closes the dialog.
void WhenMessageShown(std::function<void(const QString& text)> act);
// Runs act once a standard message box runs; the box is answered with the button act returns.
void WhenMessageBoxShown(std::function<QMessageBox::StandardButton(const QMessageBox& box)> act);

}  // namespace board::testing_support
