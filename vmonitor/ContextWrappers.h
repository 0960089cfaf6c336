#pragma once
// The context types the driver puts into framework objects.

#include <memory>

#include "platform/vdisplay/DriverHost.h"
#include "vmonitor/AdapterContext.h"
#include "vmonitor/MonitorContext.h"

namespace vmonitor {

inline constexpr const char* kDeviceContextType = "IndirectDeviceContextWrapper";
inline constexpr const char* kMonitorContextType = "IndirectMonitorContextWrapper";

// On the device it owns the AdapterContext (its cleanup deletes it); on the adapter it only points to it.
struct IndirectDeviceContextWrapper final : vd::ObjectContext {
    std::unique_ptr<AdapterContext> owned;
    AdapterContext* context = nullptr;
};

struct IndirectMonitorContextWrapper final : vd::ObjectContext {
    std::unique_ptr<MonitorContext> context;
};

// The context behind a framework object, or nullptr when it has none of that type.
AdapterContext* AdapterContextOf(vd::DriverHost& host, vd::Object object);
MonitorContext* MonitorContextOf(vd::DriverHost& host, vd::Object object);

}  // namespace vmonitor
