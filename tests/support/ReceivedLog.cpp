#include "ReceivedLog.h"

#include <chrono>
#include <utility>

#include "platform/bus/QtBus.h"

namespace suite_test {

namespace bus = platform::bus;

QString ReceivedCopyData::Text() const {
    return bus::DecodeQString(bytes);
}

std::vector<ReceivedCopyData> ReceivedLog::CopyDatas() const {
    const std::lock_guard guard(lock_);
    return copy_datas_;
}

std::vector<ReceivedMessage> ReceivedLog::Messages() const {
    const std::lock_guard guard(lock_);
    return messages_;
}

std::optional<ReceivedCopyData> ReceivedLog::WaitCopyData(bus::WPARAM w_param, std::size_t skip,
                                                          int timeout_ms) const {
    std::optional<ReceivedCopyData> found;
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        std::size_t seen = 0;
        for (const ReceivedCopyData& copy : copy_datas_) {
            if (copy.w_param == w_param && seen++ == skip) {
                found = copy;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<ReceivedMessage> ReceivedLog::WaitMessage(int timeout_ms) const {
    std::unique_lock lock(lock_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !messages_.empty(); });
    return messages_.empty() ? std::nullopt : std::optional(messages_.front());
}

void ReceivedLog::Record(bus::Endpoint& endpoint, EndpointReplies replies) {
    endpoint.SetCopyDataHandler([this, answer = std::move(replies.copy_data)](
                                    bus::WPARAM w_param, bus::ULONG_PTR dw_data,
                                    std::span<const std::uint8_t> bytes) -> bus::LRESULT {
        ReceivedCopyData copy{w_param, dw_data, {bytes.begin(), bytes.end()}};
        const bus::LRESULT reply = answer ? answer(copy) : 1;
        const std::lock_guard guard(lock_);
        copy_datas_.push_back(std::move(copy));
        changed_.notify_all();
        return reply;
    });
    endpoint.SetMessageHandler([this, reply = replies.message](bus::UINT msg, bus::WPARAM w_param,
                                                               bus::LPARAM l_param) {
        const std::lock_guard guard(lock_);
        messages_.push_back({msg, w_param, l_param});
        changed_.notify_all();
        return reply;
    });
}

std::vector<std::uint8_t> Utf16Bytes(const QString& text) {
    return bus::EncodeQString(text);
}

}  // namespace suite_test
