#include "FakeSkylo.h"

#include <chrono>

#include "Screen/SkyloHandOff.h"
#include "platform/bus/QtBus.h"

namespace screen::test {

namespace bus = platform::bus;

QString SkyloCopyData::Text() const {
    return bus::DecodeQString(bytes);
}

FakeSkylo::FakeSkylo(std::string caption) {
    thread_ = std::thread([this, caption = std::move(caption)] { Run(caption); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
}

FakeSkylo::~FakeSkylo() {
    stop_ = true;
    thread_.join();
}

void FakeSkylo::SetProjectionCode(const QString& code) {
    const std::lock_guard guard(mutex_);
    code_ = code;
}

void FakeSkylo::Run(std::string caption) {
    bus::Endpoint endpoint(kSkyloFormClass, std::move(caption));
    endpoint.SetCopyDataHandler([this](bus::WPARAM w_param, bus::ULONG_PTR dw_data,
                                       std::span<const std::uint8_t> bytes) -> bus::LRESULT {
        const int delay_ms = answer_delay_ms_;
        if (delay_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        }
        const std::lock_guard guard(mutex_);
        copy_datas_.push_back({w_param, dw_data, {bytes.begin(), bytes.end()}});
        changed_.notify_all();
        if (w_param == SKYLO_COPY_CHECK_CODE) {
            return !code_.isEmpty() && bus::DecodeQString(bytes) == code_ ? 1 : 0;
        }
        return 1;
    });
    endpoint.SetMessageHandler([this](bus::UINT msg, bus::WPARAM w_param, bus::LPARAM l_param) {
        const std::lock_guard guard(mutex_);
        commands_.push_back({msg, w_param, l_param});
        changed_.notify_all();
        return bus::LRESULT{1};
    });
    {
        const std::lock_guard guard(mutex_);
        ready_ = true;
    }
    changed_.notify_all();
    while (!stop_) {
        bus::ProcessMessages(10);
    }
}

std::vector<SkyloCopyData> FakeSkylo::CopyDatas() const {
    const std::lock_guard guard(mutex_);
    return copy_datas_;
}

std::vector<SkyloCommand> FakeSkylo::Commands() const {
    const std::lock_guard guard(mutex_);
    return commands_;
}

std::optional<SkyloCopyData> FakeSkylo::WaitCopyData(bus::WPARAM w_param, std::size_t skip,
                                                     int time_out_ms) const {
    std::optional<SkyloCopyData> found;
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(time_out_ms), [&] {
        std::size_t seen = 0;
        for (const SkyloCopyData& copy : copy_datas_) {
            if (copy.w_param == w_param && seen++ == skip) {
                found = copy;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<SkyloCommand> FakeSkylo::WaitCommand(int time_out_ms) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(time_out_ms), [&] { return !commands_.empty(); });
    return commands_.empty() ? std::nullopt : std::optional(commands_.front());
}

}  // namespace screen::test
