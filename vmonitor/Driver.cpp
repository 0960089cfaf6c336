#include "vmonitor/Driver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/vdisplay/MonitorIni.h"
#include "vmonitor/ContextWrappers.h"
#include "vmonitor/DriverLog.h"
#include "vmonitor/Modes.h"

namespace vmonitor {

namespace {

void ReadModesFromIni(vd::DriverHost& host, std::string_view registry_path) {
    std::error_code error;
    // The driver host's current directory; where the file lies is the installation's choice.
    const std::string folder = std::filesystem::current_path(error).string();
    const std::string path = folder + "/" + vd::kMonitorIniName;
    DriverLog(host, "------------------------ %s\n", folder.c_str());
    host.OutputDebugString(path + "\n");
    host.OutputDebugString(std::string(registry_path) + "\n");

    const vd::MonitorIni ini = vd::ReadMonitorIni(path);
    if (ini.status == vd::IniStatus::Missing) {
        host.OutputDebugString("------------------------create file error\n");
        return;
    }
    if (ini.status == vd::IniStatus::ReadError) {
        host.OutputDebugString("----------------------------------ReadFile error.\n");
        return;
    }
    // Taken as read: the system gets a 0 or a negative value unchanged, in the records' unsigned type.
    MonitorMode.width = DefaultMode.width = static_cast<std::uint32_t>(ini.width);
    MonitorMode.height = DefaultMode.height = static_cast<std::uint32_t>(ini.height);
    DriverLog(host, "----------------------------------ReadFile Width: %d Height: %d\n", ini.width,
              ini.height);
}

}  // namespace

vd::NtStatus DriverEntry(vd::DriverHost& host, vd::Object driver_object, std::string_view registry_path) {
    host.OutputDebugString("------------------------DriverEntry\n");
    ReadModesFromIni(host, registry_path);

    vd::ObjectAttributes attributes;
    attributes.execution_level = vd::ExecutionLevel::InheritFromParent;
    attributes.synchronization_scope = vd::SynchronizationScope::InheritFromParent;
    vd::DriverConfig config;
    config.device_add = IddSampleDeviceAdd;
    return host.WdfDriverCreate(driver_object, registry_path, attributes, config);
}

vd::NtStatus IddSampleDeviceAdd(vd::DriverHost& host, vd::Object /*driver*/, vd::DeviceInit init) {
    host.OutputDebugString("------------------------IddSampleDeviceAdd\n");
    vd::PnpPowerCallbacks power;
    power.d0_entry = DeviceD0Entry;
    host.WdfDeviceInitSetPnpPowerEventCallbacks(init, power);

    vd::IddCxClientConfig config;
    config.adapter_init_finished = AdapterInitFinished;
    config.parse_monitor_description = IddSampleParseMonitorDescription;
    config.monitor_get_default_modes = MonitorGetDefaultModes;
    config.monitor_query_target_modes = IddSampleMonitorQueryModes;
    config.adapter_commit_modes = AdapterCommitModes;
    config.monitor_assign_swap_chain = MonitorAssignSwapChain;
    config.monitor_unassign_swap_chain = MonitorUnassignSwapChain;
    vd::NtStatus status = host.IddCxDeviceInitConfig(init, config);
    if (!vd::Succeeded(status)) {
        return status;
    }

    vd::ObjectAttributes attributes;
    attributes.context_type = kDeviceContextType;
    attributes.cleanup = DeviceContextCleanup;
    vd::Object device = vd::Object::None;
    status = host.WdfDeviceCreate(init, attributes, device);
    if (!vd::Succeeded(status)) {
        return status;
    }

    status = host.IddCxDeviceInitialize(device);
    // The context goes in whatever the status: the device exists and its cleanup frees it.
    auto wrapper = std::make_unique<IndirectDeviceContextWrapper>();
    wrapper->owned = std::make_unique<AdapterContext>(host, device);
    wrapper->context = wrapper->owned.get();
    host.SetObjectContext(device, std::move(wrapper));
    return status;
}

vd::NtStatus DeviceD0Entry(vd::DriverHost& host, vd::Object device, std::uint32_t /*previous_power_state*/) {
    if (AdapterContext* adapter = AdapterContextOf(host, device)) {
        adapter->StartAdapter();
    }
    return vd::kStatusSuccess;
}

void DeviceContextCleanup(vd::DriverHost& host, vd::Object device) {
    if (auto* wrapper = dynamic_cast<IndirectDeviceContextWrapper*>(host.GetObjectContext(device))) {
        wrapper->context = nullptr;
        wrapper->owned.reset();
    }
}

}  // namespace vmonitor
