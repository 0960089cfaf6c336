#pragma once
// Bus fixtures for Skylo's tests: a private bus folder, and endpoints that record what reaches them.

#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus/Bus.h"

namespace streamfront::testing {

// Points SELVARA_BUS_DIR of this process and its children at a fresh folder while it lives.
class ScopedBusDir {
  public:
    ScopedBusDir();
    ~ScopedBusDir();
    ScopedBusDir(const ScopedBusDir&) = delete;
    ScopedBusDir& operator=(const ScopedBusDir&) = delete;

  private:
    std::string folder_;
};

struct ReceivedCopyData {
    platform::bus::WPARAM w_param = 0;
    platform::bus::ULONG_PTR dw_data = 0;
    std::vector<std::uint8_t> bytes;
    QString Text() const;
};

// An endpoint that records every copy data it is sent and replies `reply`. Its handlers run on the thread
// that created it; the record may be read from any thread.
class RecordingEndpoint {
  public:
    RecordingEndpoint(std::string class_name, std::string caption, platform::bus::LRESULT reply = 1);

    platform::bus::HWND Handle() const { return endpoint_.Handle(); }
    std::vector<ReceivedCopyData> Received() const;

  private:
    platform::bus::Endpoint endpoint_;
    mutable std::mutex lock_;
    std::vector<ReceivedCopyData> received_;
};

// A RecordingEndpoint on a thread of its own that serves it until destroyed, like another program's window.
class EndpointThread {
  public:
    EndpointThread(std::string class_name, std::string caption);
    ~EndpointThread();
    EndpointThread(const EndpointThread&) = delete;
    EndpointThread& operator=(const EndpointThread&) = delete;

    std::vector<ReceivedCopyData> Received() const;

  private:
    std::atomic<bool> stop_ = false;
    std::atomic<RecordingEndpoint*> endpoint_ = nullptr;
    std::thread thread_;
};

std::vector<std::uint8_t> Utf16Bytes(const QString& text);

}  // namespace streamfront::testing
