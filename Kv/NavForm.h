#pragma once
// A teaching screen's navigation bar with its strip of window thumbnails.

#include <QWidget>

namespace kv {

class TContainer;

class TNavForm : public QWidget {
  public:
    TNavForm(QWidget* owner, TContainer* container);

    // Rebuilds the strip of window thumbnails.
    void RefreshBar() { ++refreshes_; }
    int refreshes() const { return refreshes_; }

    // Ticks without use; the bar slides away after enough of them.
    int IdleTicks = 0;

  private:
    TContainer* container_;
    int refreshes_ = 0;
};

}  // namespace kv
