// NvVMonitorApp: creates the virtual monitor's software device and keeps it until the user types x.
#include <cstdio>

#include "platform/console/KeyInput.h"
#include "platform/log/Log.h"
#include "vmonitor/DeviceProgram.h"
#include "vmonitor/SystemPorts.h"

int main() {
    platform::log::SetProgramName("NvVMonitorApp");
    vmonitor::SystemPorts ports;
    // Before anything else: a stop signal from now on ends the program through its clean-up.
    ports.PrepareKeys();
    const vmonitor::ProgramEnd end = vmonitor::RunDeviceProgram(ports);
    std::fflush(stdout);
    if (end.signal != 0) {
        ports.ReleaseKeys();  // the terminal as it was before the signal ends us
        platform::console::Reraise(end.signal);
    }
    return end.exit_code;
}
