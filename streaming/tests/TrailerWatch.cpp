#include "TrailerWatch.h"

#include <functional>

#include "streaming/LivePusher.h"

extern "C" {
#include <libavformat/avformat.h>

// The linker's names for the real function and for the one that takes its calls.
int __real_av_write_trailer(AVFormatContext* context);
int __wrap_av_write_trailer(AVFormatContext* context);
}

namespace streaming::testing {

namespace {

std::mutex watch_lock;
std::function<void()> watch;  // set while a TrailerWatch lives

}  // namespace

TrailerWatch::TrailerWatch(const TLivePusher* owner) {
    std::lock_guard lock(watch_lock);
    watch = [owner, seen = seen_] {
        std::lock_guard seen_lock(seen->lock);
        seen->states.push_back(owner->OutputState());
    };
}

TrailerWatch::~TrailerWatch() {
    std::lock_guard lock(watch_lock);
    watch = nullptr;
}

std::vector<std::int32_t> TrailerWatch::States() const {
    std::lock_guard lock(seen_->lock);
    return seen_->states;
}

}  // namespace streaming::testing

extern "C" int __wrap_av_write_trailer(AVFormatContext* context) {
    {
        std::lock_guard lock(streaming::testing::watch_lock);
        if (streaming::testing::watch) {
            streaming::testing::watch();
        }
    }
    return __real_av_write_trailer(context);
}
