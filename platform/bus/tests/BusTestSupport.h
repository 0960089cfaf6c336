#pragma once
// A private bus folder per test and helpers to start and await peer processes.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"

namespace bus_test {

// A plain socket connection to window's endpoint, as a program that does not use the bus would open it;
// -1 when it cannot connect.
inline int RawConnect(const std::filesystem::path& dir, platform::bus::HWND window) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = platform::bus::EndpointFile(dir, window, "sock").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class PrivateBusTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = bus_dir_.emplace().Path(); }
    void TearDown() override {
        for (platform::process::ProcessHandle& peer : peers_) {
            peer.Terminate();
        }
        bus_dir_.reset();
    }

    static std::filesystem::path PeerPath() { return platform::process::ProgramDir() / "bus_test_peer"; }

    platform::process::ProcessHandle& StartPeerProcess(const std::vector<std::string>& arguments) {
        auto peer = platform::process::Start(PeerPath(), dir_, arguments);
        EXPECT_TRUE(peer.has_value());
        peers_.push_back(std::move(*peer));
        return peers_.back();
    }

    // Starts a serving peer and returns its endpoint once it can be found.
    platform::bus::HWND StartPeer(const std::string& class_name, const std::string& caption,
                                  std::vector<std::string> extra_arguments = {}) {
        std::vector<std::string> arguments{"serve", class_name, caption};
        arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
        StartPeerProcess(arguments);
        platform::bus::HWND window = platform::bus::kNoWindow;
        EXPECT_TRUE(suite_test::WaitUntil([&] {
            window = platform::bus::FindWindow(class_name, caption);
            return window != platform::bus::kNoWindow;
        })) << "peer "
            << class_name << " never appeared";
        return window;
    }

    std::optional<suite_test::ScopedBusDir> bus_dir_;
    std::filesystem::path dir_;
    std::vector<platform::process::ProcessHandle> peers_;
};

}  // namespace bus_test
