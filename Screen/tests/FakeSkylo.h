#pragma once
// Skylo's main window for the tests: an endpoint ("FMTSkyloForm", "SkyloForm" unless told otherwise) on a
// thread of its own that records every copy data and command it receives and answers the projection-code
// check as told: 1 when the text equals the code it was given (never while it has none), else 0, after an
// optional delay.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QString>

#include "platform/bus/Bus.h"

namespace screen::test {

struct SkyloCopyData {
    platform::bus::WPARAM w_param = 0;
    platform::bus::ULONG_PTR dw_data = 0;
    std::vector<std::uint8_t> bytes;
    QString Text() const;
};

struct SkyloCommand {
    platform::bus::UINT msg = 0;
    platform::bus::WPARAM w_param = 0;
    platform::bus::LPARAM l_param = 0;
};

class FakeSkylo {
  public:
    explicit FakeSkylo(std::string caption = "SkyloForm");
    ~FakeSkylo();
    FakeSkylo(const FakeSkylo&) = delete;
    FakeSkylo& operator=(const FakeSkylo&) = delete;

    void SetProjectionCode(const QString& code);
    void SetAnswerDelayMs(int delay_ms) { answer_delay_ms_ = delay_ms; }

    std::vector<SkyloCopyData> CopyDatas() const;
    std::vector<SkyloCommand> Commands() const;
    // The first copy data with this wParam received after the first `skip` of them, waiting up to
    // time_out_ms.
    std::optional<SkyloCopyData> WaitCopyData(platform::bus::WPARAM w_param, std::size_t skip = 0,
                                              int time_out_ms = 5000) const;
    std::optional<SkyloCommand> WaitCommand(int time_out_ms = 5000) const;

  private:
    void Run(std::string caption);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool ready_ = false;
    QString code_;
    std::atomic<int> answer_delay_ms_ = 0;
    std::vector<SkyloCopyData> copy_datas_;
    std::vector<SkyloCommand> commands_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace screen::test
