#pragma once
// The spring-back after a pan that ended beyond the scroll limits: every 40 ms the board moves its view back
// by one step until it is in range. The board keeps it as a member, so its timer runs on the main thread and
// dies with the board; it also stops by itself once the page it was started for has left the page list.

#include <QPoint>
#include <QTimer>

#include <functional>

#include "Board/Page.h"

namespace board {

class SpringBack {
  public:
    // One step for the page and limits the spring-back was started with; returns true once the view is
    // back in range.
    using StepFunction = std::function<bool(TPage& page, QPoint limits)>;

    explicit SpringBack(StepFunction step);

    SpringBack(const SpringBack&) = delete;
    SpringBack& operator=(const SpringBack&) = delete;

    // Starts (or restarts, with the new page and limits) the steps.
    void Start(TPage& page, QPoint limits);
    void Stop();
    bool IsRunning() const { return timer_.isActive(); }

  private:
    void Tick();

    StepFunction step_;
    QTimer timer_;
    const TPage* page_ = nullptr;
    QPoint limits_;
};

}  // namespace board
