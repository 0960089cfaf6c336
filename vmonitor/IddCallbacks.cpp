// The display class extension's callbacks: modes of the one monitor and its swap chains.
#include <algorithm>

#include "vmonitor/ContextWrappers.h"
#include "vmonitor/Driver.h"
#include "vmonitor/Edid.h"
#include "vmonitor/Modes.h"

namespace vmonitor {

vd::NtStatus AdapterInitFinished(vd::DriverHost& host, vd::Object adapter, vd::NtStatus init_status) {
    if (vd::Succeeded(init_status)) {
        if (AdapterContext* context = AdapterContextOf(host, adapter)) {
            context->FinishInit(0);
        }
    }
    return vd::kStatusSuccess;
}

vd::NtStatus IddSampleParseMonitorDescription(vd::DriverHost& host, const vd::MonitorDescription& description,
                                              std::span<vd::MonitorModeRecord> mode_buffer,
                                              std::uint32_t& mode_count,
                                              std::uint32_t& preferred_mode_index) {
    host.OutputDebugString("------------------------IddSampleParseMonitorDescription\n");
    mode_count = 1;
    if (mode_buffer.empty()) {
        return vd::kStatusSuccess;  // the caller asked for the count only
    }
    if (description.data.size() != EdidBlock.size() ||
        !std::equal(EdidBlock.begin(), EdidBlock.end(), description.data.begin())) {
        return vd::kStatusInvalidParameter;
    }
    mode_buffer[0] = CreateMonitorMode(MonitorMode.width, MonitorMode.height, MonitorMode.refresh,
                                       vd::ModeOrigin::MonitorDescriptor);
    preferred_mode_index = MonitorMode.preferred_index;
    return vd::kStatusSuccess;
}

vd::NtStatus MonitorGetDefaultModes(vd::DriverHost& /*host*/, vd::Object /*monitor*/,
                                    std::span<vd::MonitorModeRecord> mode_buffer, std::uint32_t& mode_count,
                                    std::uint32_t& preferred_mode_index) {
    mode_count = 1;
    preferred_mode_index = 0;
    if (!mode_buffer.empty()) {
        mode_buffer[0] = CreateMonitorMode(DefaultMode.width, DefaultMode.height, DefaultMode.refresh,
                                           vd::ModeOrigin::Driver);
    }
    return vd::kStatusSuccess;
}

vd::NtStatus IddSampleMonitorQueryModes(vd::DriverHost& host, vd::Object /*monitor*/,
                                        std::span<vd::TargetModeRecord> mode_buffer,
                                        std::uint32_t& mode_count) {
    host.OutputDebugString("------------------------ IddSampleMonitorQueryModes\n");
    const vd::TargetModeRecord mode = CreateTargetMode(MonitorMode.width, MonitorMode.height, kTargetRefresh);
    mode_count = 1;
    if (!mode_buffer.empty()) {
        mode_buffer[0] = mode;
    }
    return vd::kStatusSuccess;
}

vd::NtStatus AdapterCommitModes(vd::DriverHost& /*host*/, vd::Object /*adapter*/) {
    return vd::kStatusSuccess;
}

vd::NtStatus MonitorAssignSwapChain(vd::DriverHost& host, vd::Object monitor,
                                    const vd::SwapChainAssignment& assignment) {
    MonitorContext* context = MonitorContextOf(host, monitor);
    if (context == nullptr) {
        return vd::kStatusInvalidParameter;  // not a monitor of ours
    }
    context->StartProcessing(assignment.swap_chain, assignment.render_adapter_luid,
                             assignment.new_frame_event);
    return vd::kStatusSuccess;
}

vd::NtStatus MonitorUnassignSwapChain(vd::DriverHost& host, vd::Object monitor) {
    if (MonitorContext* context = MonitorContextOf(host, monitor)) {
        context->StopProcessing();
    }
    return vd::kStatusSuccess;
}

}  // namespace vmonitor
