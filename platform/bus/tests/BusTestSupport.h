#pragma once
// A private bus folder per test and helpers to start and await peer processes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus/Bus.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"

namespace bus_test {

inline bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class PrivateBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = "/tmp/selvara-bus-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("SELVARA_BUS_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        for (platform::process::ProcessHandle& peer : peers_) {
            peer.Terminate();
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static std::filesystem::path PeerPath() { return platform::process::ProgramDir() / "bus_test_peer"; }

    platform::process::ProcessHandle& StartPeerProcess(const std::vector<std::string>& arguments) {
        auto peer = platform::process::Start(PeerPath(), dir_, arguments);
        EXPECT_TRUE(peer.has_value());
        peers_.push_back(std::move(*peer));
        return peers_.back();
    }

    // Starts a serving peer and returns its endpoint once it can be found.
    platform::bus::HWND StartPeer(const std::string& class_name, const std::string& caption) {
        StartPeerProcess({"serve", class_name, caption});
        platform::bus::HWND window = platform::bus::kNoWindow;
        EXPECT_TRUE(WaitUntil([&] {
            window = platform::bus::FindWindow(class_name, caption);
            return window != platform::bus::kNoWindow;
        })) << "peer "
            << class_name << " never appeared";
        return window;
    }

    std::filesystem::path dir_;
    std::vector<platform::process::ProcessHandle> peers_;
};

}  // namespace bus_test
