#pragma once
// NvVMonitor, the indirect display driver: its entry and the callbacks it gives the frameworks. The host
// passes itself to each (platform/vdisplay/DriverHost.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/vdisplay/DriverHost.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

// Reads "NvVMonitor.ini" from the current directory into the modes, then creates the framework driver.
vd::NtStatus DriverEntry(vd::DriverHost& host, vd::Object driver_object, std::string_view registry_path);

vd::NtStatus IddSampleDeviceAdd(vd::DriverHost& host, vd::Object driver, vd::DeviceInit init);
vd::NtStatus DeviceD0Entry(vd::DriverHost& host, vd::Object device, std::uint32_t previous_power_state);
// The device context's cleanup: deletes the AdapterContext.
void DeviceContextCleanup(vd::DriverHost& host, vd::Object device);

vd::NtStatus AdapterInitFinished(vd::DriverHost& host, vd::Object adapter, vd::NtStatus init_status);
vd::NtStatus IddSampleParseMonitorDescription(vd::DriverHost& host, const vd::MonitorDescription& description,
                                              std::span<vd::MonitorModeRecord> mode_buffer,
                                              std::uint32_t& mode_count, std::uint32_t& preferred_mode_index);
vd::NtStatus MonitorGetDefaultModes(vd::DriverHost& host, vd::Object monitor,
                                    std::span<vd::MonitorModeRecord> mode_buffer, std::uint32_t& mode_count,
                                    std::uint32_t& preferred_mode_index);
vd::NtStatus IddSampleMonitorQueryModes(vd::DriverHost& host, vd::Object monitor,
                                        std::span<vd::TargetModeRecord> mode_buffer,
                                        std::uint32_t& mode_count);
vd::NtStatus AdapterCommitModes(vd::DriverHost& host, vd::Object adapter);
vd::NtStatus MonitorAssignSwapChain(vd::DriverHost& host, vd::Object monitor,
                                    const vd::SwapChainAssignment& assignment);
vd::NtStatus MonitorUnassignSwapChain(vd::DriverHost& host, vd::Object monitor);

}  // namespace vmonitor
