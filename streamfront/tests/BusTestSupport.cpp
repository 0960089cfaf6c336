#include "BusTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/bus/QtBus.h"

namespace streamfront::testing {

ScopedBusDir::ScopedBusDir() {
    std::string folder = std::filesystem::temp_directory_path().string() + "/skylo-bus.XXXXXX";
    if (mkdtemp(folder.data()))
        folder_ = folder;
    setenv("SELVARA_BUS_DIR", folder_.c_str(), 1);
}

ScopedBusDir::~ScopedBusDir() {
    unsetenv("SELVARA_BUS_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

QString ReceivedCopyData::Text() const {
    return platform::bus::DecodeQString(bytes);
}

RecordingEndpoint::RecordingEndpoint(std::string class_name, std::string caption,
                                     platform::bus::LRESULT reply)
    : endpoint_(std::move(class_name), std::move(caption)) {
    endpoint_.SetCopyDataHandler([this, reply](platform::bus::WPARAM w_param,
                                               platform::bus::ULONG_PTR dw_data,
                                               std::span<const std::uint8_t> bytes) {
        std::lock_guard lock(lock_);
        received_.push_back({w_param, dw_data, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        return reply;
    });
}

std::vector<ReceivedCopyData> RecordingEndpoint::Received() const {
    std::lock_guard lock(lock_);
    return received_;
}

EndpointThread::EndpointThread(std::string class_name, std::string caption) {
    std::atomic<bool> registered = false;
    thread_ =
        std::thread([this, &registered, class_name = std::move(class_name), caption = std::move(caption)] {
            RecordingEndpoint endpoint(class_name, caption);
            endpoint_ = &endpoint;
            registered = true;
            while (!stop_)
                platform::bus::ProcessMessages(10);
            endpoint_ = nullptr;
        });
    while (!registered)
        std::this_thread::yield();
}

EndpointThread::~EndpointThread() {
    stop_ = true;
    thread_.join();
}

std::vector<ReceivedCopyData> EndpointThread::Received() const {
    return endpoint_.load()->Received();
}

std::vector<std::uint8_t> Utf16Bytes(const QString& text) {
    return platform::bus::EncodeQString(text);
}

}  // namespace streamfront::testing
