#include "vmonitor/AdapterContext.h"

#include "vmonitor/ContextWrappers.h"
#include "vmonitor/DriverLog.h"
#include "vmonitor/Edid.h"

namespace vmonitor {

AdapterContext* AdapterContextOf(vd::DriverHost& host, vd::Object object) {
    auto* wrapper = dynamic_cast<IndirectDeviceContextWrapper*>(host.GetObjectContext(object));
    return wrapper == nullptr ? nullptr : wrapper->context;
}

MonitorContext* MonitorContextOf(vd::DriverHost& host, vd::Object object) {
    auto* wrapper = dynamic_cast<IndirectMonitorContextWrapper*>(host.GetObjectContext(object));
    return wrapper == nullptr ? nullptr : wrapper->context.get();
}

void AdapterContext::StartAdapter() {
    vd::AdapterCaps caps;
    caps.flags = 0;
    caps.max_monitors_supported = 1;
    caps.transmission_type = 3;
    caps.friendly_name = "IddSample Device";
    caps.model_name = "IddSample Model";
    caps.manufacturer_name = "Microsoft";
    caps.hardware_version = vd::EndpointVersion{1, 0, 0, 0};
    caps.firmware_version = vd::EndpointVersion{1, 0, 0, 0};
    caps.gamma_support = 1;

    vd::ObjectAttributes attributes;
    attributes.context_type = kDeviceContextType;
    vd::Object adapter = vd::Object::None;
    if (!vd::Succeeded(host_.IddCxAdapterInitAsync(device_, caps, attributes, adapter))) {
        return;
    }
    adapter_ = adapter;
    auto wrapper = std::make_unique<IndirectDeviceContextWrapper>();
    wrapper->context = this;
    host_.SetObjectContext(adapter_, std::move(wrapper));
}

void AdapterContext::FinishInit(std::uint32_t connector_index) {
    DriverLog(host_, "------------------------FinishInit %d\n", static_cast<int>(connector_index));
    vd::MonitorInfo info;
    info.monitor_type = vd::kMonitorTypeHdmi;
    info.connector_index = connector_index;
    info.description.type = vd::MonitorDescriptionType::Edid;
    if (connector_index == 0) {
        info.description.data = EdidBlock;
    }
    info.container_id = host_.NewGuid();

    vd::ObjectAttributes attributes;
    attributes.context_type = kMonitorContextType;
    vd::Object monitor = vd::Object::None;
    if (!vd::Succeeded(host_.IddCxMonitorCreate(adapter_, info, attributes, monitor))) {
        return;
    }
    auto wrapper = std::make_unique<IndirectMonitorContextWrapper>();
    wrapper->context = std::make_unique<MonitorContext>(host_, monitor);
    host_.SetObjectContext(monitor, std::move(wrapper));
    host_.IddCxMonitorArrival(monitor);
}

}  // namespace vmonitor
