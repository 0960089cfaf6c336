#pragma once
// The region selection of the region screenshot: a full-screen, frameless, stay-on-top form that freezes
// the screen, darkens it and shows the frozen picture undarkened inside the rectangle being dragged. A
// press and release without a move takes the window under the pointer; a press inside the selection
// confirms it and closes the form. Left button only; no keyboard and no cancel.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QEventLoop;

namespace subprocess {

// Form coordinates; (-1, -1) is "none".
struct TFormPoint {
    int x = -1;
    int y = -1;
};
// Right and bottom exclusive; -1 in all edges is "none".
struct TSelection {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    bool Exists() const { return left >= 0; }
    bool Contains(TFormPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool operator==(const TSelection&) const = default;
};

// Shared by every form and reset by each construction.
extern TFormPoint DragStart;
extern TFormPoint DragCurrent;
extern TSelection Selection;

class TScreenShotForm;
// The latest form; cleared when it is destroyed.
extern TScreenShotForm* ScreenShotForm;

class TScreenShotForm : public QWidget {
  public:
    explicit TScreenShotForm(QWidget* owner = nullptr);
    ~TScreenShotForm() override;

    // Shows the form and returns when a selection was confirmed (the result) or the form was closed
    // otherwise (a null picture).
    QImage RunModal();

    // The frozen picture of the capture area in physical pixels; also sets the form's bounds to the area.
    QImage GrabScreen();

    QImage ScreenBitmap;  // set before the show to skip the freeze
    QImage MaskBitmap;
    QImage ResultBitmap;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormShow();
    void RebuildMask(const QRect& source);
    QRect Scaled(const TSelection& selection) const;
    void PickWindowUnderPointer();

    QPoint area_origin_;  // the capture area's top-left on the screen
    QEventLoop* modal_loop_ = nullptr;
};

}  // namespace subprocess
