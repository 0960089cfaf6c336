#pragma once
// The driver on a fake host, in a scratch folder that is the process's current directory (where DriverEntry
// looks for "NvVMonitor.ini").

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "platform/vdisplay/FakeDriverHost.h"
#include "platform/vdisplay/MonitorIni.h"
#include "vmonitor/Driver.h"
#include "vmonitor/Modes.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

class DriverTest : public ::testing::Test {
  protected:
    DriverTest() : previous_folder_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
        // Every case starts from the values the library has at load.
        MonitorMode = kInitialMonitorMode;
        DefaultMode = kInitialDefaultMode;
    }
    ~DriverTest() override { std::filesystem::current_path(previous_folder_); }

    void WriteIni(const std::string& text) {
        std::ofstream(folder_ / vd::kMonitorIniName, std::ios::binary) << text;
    }

    // Driver loaded, device added and powered up, adapter initialised: the monitor on connector 0.
    static vd::Object BringUpMonitorOn(vd::FakeDriverHost& host) {
        EXPECT_EQ(host.LoadDriver(DriverEntry), vd::kStatusSuccess);
        EXPECT_EQ(host.AddDevice(), vd::kStatusSuccess);
        EXPECT_EQ(host.PowerUp(), vd::kStatusSuccess);
        EXPECT_EQ(host.FinishAdapterInit(), vd::kStatusSuccess);
        const std::vector<vd::RecordedMonitor> monitors = host.Monitors();
        return monitors.empty() ? vd::Object::None : monitors.back().monitor;
    }
    vd::Object BringUpMonitor() { return BringUpMonitorOn(host_); }

    // The recorded calls that start with one of the prefixes, in order.
    std::vector<std::string> CallsStartingWith(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> kept;
        for (const std::string& call : host_.Calls()) {
            if (std::any_of(prefixes.begin(), prefixes.end(),
                            [&](const std::string& prefix) { return call.rfind(prefix, 0) == 0; })) {
                kept.push_back(call);
            }
        }
        return kept;
    }

    ScratchFolder folder_{"vmonitor"};
    std::filesystem::path previous_folder_;
    vd::FakeDriverHost host_;
};

}  // namespace vmonitor
