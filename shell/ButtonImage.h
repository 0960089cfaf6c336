#pragma once
// One picture button of the tool bar: shows its picture at its own opacity and tells of presses, moves with
// the button held, and clicks (a release inside it that did not start a drag).

#include <QImage>
#include <QWidget>

#include <functional>

namespace shell {

class TButtonImage : public QWidget {
  public:
    TButtonImage(QWidget* parent, int x, int y, int side);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void SetOpacity(double opacity);
    double Opacity() const { return opacity_; }

    std::function<void()> OnClick;
    std::function<void(QPointF at)> OnMouseDown;
    // Answers true when the move started a drag: the release is then no click.
    std::function<bool(QPointF at, Qt::MouseButtons buttons)> OnMouseMove;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    double opacity_ = 1.0;
    bool dragging_ = false;
};

}  // namespace shell
