#pragma once
// One item of the class tool bar: a hit-testable area that reports its tag on press, release, enter, leave
// and click. As the form framework does, a click (a release inside the item) comes before the release.

#include <QWidget>
#include <functional>

namespace room {

class TBarItem : public QWidget {
  public:
    using Handler = std::function<void(int tag)>;

    TBarItem(QWidget* parent, int tag);

    int Tag() const { return tag_; }

    Handler OnMouseDown;
    Handler OnMouseUp;
    Handler OnMouseEnter;
    Handler OnMouseLeave;
    Handler OnClick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int tag_;
};

}  // namespace room
