#pragma once
// The class tool bar's body: filled with the bar colour, then painted by its owner's handler.

#include <QWidget>
#include <functional>

class QPainter;

namespace room {

class TBarRect : public QWidget {
  public:
    explicit TBarRect(QWidget* parent);

    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnResize;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace room
