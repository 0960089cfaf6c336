#include "Board/SpringBack.h"

#include "Board/PageList.h"
#include "Board/Viewport.h"

namespace board {

SpringBack::SpringBack(StepFunction step) : step_(std::move(step)) {
    timer_.setInterval(kSpringBackIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void SpringBack::Start(TPage& page, QPoint limits) {
    page_ = &page;
    limits_ = limits;
    timer_.start();
}

void SpringBack::Stop() {
    timer_.stop();
    page_ = nullptr;
}

void SpringBack::Tick() {
    // The page is looked up again: the shell empties the page list at a lesson's end.
    TPage* page = Pages.FindPage(page_);
    if (page == nullptr) {
        Stop();
        return;
    }
    if (step_(*page, limits_)) {
        Stop();
    }
}

}  // namespace board
