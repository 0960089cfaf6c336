#pragma once
// A rectangle control of the board: the tool bar's frame, a pop-up panel, a colour or width choice, or a
// selection frame. It fills and outlines itself (optionally with rounded corners and a centred disc) and,
// unless made transparent to the pointer, takes the mouse presses that land on it, so a press on a panel
// never reaches the page below.

#include <QColor>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>

namespace board {

struct RectangleLook {
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    qreal stroke_width = 1.0;
    qreal corner_radius = 0.0;
    // Diameter of a black disc drawn in the centre (the width choices); 0 for none.
    int disc_diameter = 0;
};

class BoardRectangle : public QWidget {
  public:
    BoardRectangle(QWidget* parent, const QString& name, const QRect& geometry, const RectangleLook& look,
                   int tag = 0);

    int Tag() const { return tag_; }
    const RectangleLook& Look() const { return look_; }
    void SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }
    // Selection frames and the page's paint surface let the pointer through.
    void SetPointerTransparent();
    // A painter of its own replaces the look (the page's paint surface).
    void SetOnPaint(std::function<void(QPainter&)> painter) { on_paint_ = std::move(painter); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int tag_ = 0;
    RectangleLook look_;
    bool is_pressed_ = false;
    std::function<void()> on_click_;
    std::function<void(QPainter&)> on_paint_;
};

}  // namespace board
