#pragma once
// A private PulseAudio server for tests: its own runtime folder, a null sink and one source per given
// description, remapped over the sink's monitor (so each looks like a microphone). While it lives,
// PULSE_SERVER points this process and its children at it. Stopped by its own pid.

#include <sys/types.h>
#include <string>
#include <vector>

namespace suite_test {

class PulseTestServer {
  public:
    explicit PulseTestServer(std::vector<std::string> microphone_descriptions = {"CI Microphone"});
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;

    bool IsRunning() const { return pid_ > 0; }
    // Why the server did not start, with the end of its log.
    const std::string& Error() const { return error_; }
    // "unix:<socket>", the value given to PULSE_SERVER.
    const std::string& ServerAddress() const { return server_address_; }

  private:
    void Stop();

    std::string folder_;
    std::string server_address_;
    std::string error_;
    pid_t pid_ = -1;
    bool had_pulse_server_ = false;
    std::string previous_pulse_server_;
};

}  // namespace suite_test
