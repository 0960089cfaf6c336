#pragma once
// A form's timer as the form designs use it: an interval (1000 ms unless set), an enabled flag and one
// handler. Qt's timer drives it in the programs; a test can take it over and fire its ticks by hand, so no
// test waits.

#include <QTimer>

#include <functional>

namespace common {

class FormTimer {
  public:
    explicit FormTimer(int interval_ms = 1000);

    void SetInterval(int interval_ms);
    int Interval() const { return interval_ms_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetOnTimer(std::function<void()> handler) { on_timer_ = std::move(handler); }

    // Stops the real ticks for good; from here on only Elapse() fires the handler.
    void DriveByHand();
    // One interval has passed: runs the handler when the timer is enabled.
    void Elapse();

  private:
    void Restart();

    QTimer timer_;
    int interval_ms_ = 1000;
    bool enabled_ = false;
    bool driven_by_hand_ = false;
    std::function<void()> on_timer_;
};

}  // namespace common
