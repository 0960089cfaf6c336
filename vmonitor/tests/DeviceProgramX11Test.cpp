// NvVMonitorApp's flow with the X11 backend, in a session with room right of the teaching monitors.
#include <gtest/gtest.h>

#include "platform/displays/Displays.h"
#include "vmonitor/SystemPorts.h"

namespace vmonitor {
namespace {

bool Listed(const std::string& name) {
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        if (monitor.name == name) {
            return true;
        }
    }
    return false;
}

// The real ports with the user's x typed once the monitor was looked for.
class XTypingPorts final : public SystemPorts {
  public:
    bool listed_while_running = false;
    std::string printed;
    void Print(std::string_view text) override { printed += text; }
    KeyEvent NextKey() override {
        listed_while_running = Listed("NvVMonitor");
        return KeyEvent{KeyEvent::Kind::Key, 'x'};
    }
};

TEST(DeviceProgramX11Test, CreateAddsTheMonitorAndXRemovesIt) {
    XTypingPorts ports;
    const ProgramEnd end = RunDeviceProgram(ports);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_TRUE(ports.listed_while_running) << ports.printed;
    EXPECT_FALSE(Listed("NvVMonitor"));
}

}  // namespace
}  // namespace vmonitor
