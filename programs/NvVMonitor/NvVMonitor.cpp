// NvVMonitor: the virtual monitor's display driver, loaded by a driver host (platform/vdisplay).
#include <string_view>
#include <type_traits>

#include "platform/vdisplay/DriverHost.h"
#include "vmonitor/Driver.h"

namespace vd = platform::vdisplay;

extern "C" __attribute__((visibility("default"))) vd::NtStatus DriverEntry(vd::DriverHost& host,
                                                                           vd::Object driver_object,
                                                                           std::string_view registry_path) {
    return vmonitor::DriverEntry(host, driver_object, registry_path);
}

// The host takes the entry by this type.
static_assert(std::is_same_v<decltype(&DriverEntry), vd::DriverEntryFunction>);
