#pragma once
// What reached a test endpoint: its copy data and numbered messages, readable and awaitable from any thread.

#include <QString>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/bus/Bus.h"

namespace suite_test {

struct ReceivedCopyData {
    platform::bus::WPARAM w_param = 0;
    platform::bus::ULONG_PTR dw_data = 0;
    std::vector<std::uint8_t> bytes;
    // The payload read as UTF-16 text.
    QString Text() const;
};

struct ReceivedMessage {
    platform::bus::UINT msg = 0;
    platform::bus::WPARAM w_param = 0;
    platform::bus::LPARAM l_param = 0;
};

// How a test endpoint answers. The copy-data answer runs on the endpoint's thread before the data is
// logged, so it may also hold the answer back; without one every copy data answers 1.
struct EndpointReplies {
    std::function<platform::bus::LRESULT(const ReceivedCopyData&)> copy_data;
    platform::bus::LRESULT message = 0;
};

class ReceivedLog {
  public:
    std::vector<ReceivedCopyData> CopyDatas() const;
    std::vector<ReceivedMessage> Messages() const;
    // The first copy data with this wParam after the first `skip` of them, waiting up to timeout_ms.
    std::optional<ReceivedCopyData> WaitCopyData(platform::bus::WPARAM w_param, std::size_t skip = 0,
                                                 int timeout_ms = 5000) const;
    // The first message, waiting up to timeout_ms.
    std::optional<ReceivedMessage> WaitMessage(int timeout_ms = 5000) const;

  protected:
    // Logs what reaches endpoint from now on and answers as replies say; runs on the endpoint's thread.
    void Record(platform::bus::Endpoint& endpoint, EndpointReplies replies);

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<ReceivedCopyData> copy_datas_;
    std::vector<ReceivedMessage> messages_;
};

// UTF-16 payload bytes of a text, as the suite's programs send it.
std::vector<std::uint8_t> Utf16Bytes(const QString& text);

}  // namespace suite_test
