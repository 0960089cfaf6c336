#include "Common/FormTimer.h"

namespace common {

FormTimer::FormTimer(int interval_ms) : interval_ms_(interval_ms) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Elapse(); });
}

void FormTimer::SetInterval(int interval_ms) {
    interval_ms_ = interval_ms;
    Restart();
}

void FormTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Restart();
}

void FormTimer::DriveByHand() {
    driven_by_hand_ = true;
    timer_.stop();
}

void FormTimer::Elapse() {
    if (enabled_ && on_timer_) {
        on_timer_();
    }
}

void FormTimer::Restart() {
    timer_.stop();
    if (enabled_ && !driven_by_hand_ && interval_ms_ > 0) {
        timer_.start(interval_ms_);
    }
}

}  // namespace common
