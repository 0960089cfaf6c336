#pragma once
// The board's mirror on a second display (caption "黑板"): repeats the board's picture pixel for pixel while
// the multi-view console is visible. At the bottom of the stacking order of that display.

#include <QImage>
#include <QWidget>

#include "Board/ShellServices.h"
#include "Common/Geometry.h"

namespace shell {

class TBoardDisplayForm : public QWidget, public board::BoardDisplay {
  public:
    // Throws common::Exception("意外的错误，未找到第二显示器") without a combined or alone display.
    explicit TBoardDisplayForm(QWidget* owner = nullptr);

    const common::TRect& TargetRect() const { return target_; }

    bool IsVisible() const override { return isVisible(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    QImage& MirrorBitmap() override { return mirror_; }
    void EndUpdate() override { update(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    common::TRect target_;
    QImage mirror_;
};

// The one mirror, null until the board first makes it.
extern TBoardDisplayForm* BoardDisplayForm;
// Makes the mirror once (owned by the program) and returns it; throws as its constructor does, leaving it
// null so the next showing tries again.
TBoardDisplayForm& CreateBoardDisplayForm();
// Frees the mirror (the program's end, tests).
void DestroyBoardDisplayForm();

}  // namespace shell
