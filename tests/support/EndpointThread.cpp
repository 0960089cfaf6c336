#include "EndpointThread.h"

#include <future>
#include <optional>
#include <utility>

namespace suite_test {

namespace bus = platform::bus;

EndpointThread::EndpointThread(std::string class_name, std::string caption, EndpointReplies replies) {
    std::promise<bus::HWND> registered;
    std::future<bus::HWND> handle = registered.get_future();
    thread_ = std::thread([this, &registered, class_name = std::move(class_name), caption = std::move(caption),
                           replies = std::move(replies)]() mutable {
        std::optional<bus::Endpoint> endpoint;
        try {
            endpoint.emplace(std::move(class_name), std::move(caption));
        } catch (...) {
            registered.set_exception(std::current_exception());
            return;
        }
        Record(*endpoint, std::move(replies));
        registered.set_value(endpoint->Handle());
        // Sleeps until a message comes: the destructor's post wakes it, the time-out only covers a post
        // that found the bus folder gone.
        while (!stop_) {
            bus::ProcessMessages(250);
        }
    });
    try {
        handle_ = handle.get();
    } catch (...) {
        thread_.join();
        throw;
    }
}

EndpointThread::~EndpointThread() {
    stop_ = true;
    bus::PostMessage(handle_, 0, 0, 0);
    thread_.join();
}

}  // namespace suite_test
