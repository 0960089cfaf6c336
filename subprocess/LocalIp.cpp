#include "subprocess/LocalIp.h"

#include <algorithm>

namespace subprocess {

namespace net = platform::net;

bool IsPnpAdapter(const net::Adapter& adapter) {
    return adapter.bus == net::Bus::Pci || adapter.bus == net::Bus::Usb;
}

QString GetLocalIp(const net::AdapterSources& sources) {
    const auto adapters = net::ListAdapters(sources);
    if (!adapters)
        return {};
    for (const net::Adapter& adapter : *adapters) {
        if (adapter.kind != net::kKindEthernet && adapter.kind != net::kKindWireless)
            continue;
        if (!IsPnpAdapter(adapter))
            continue;
        const std::size_t pairs = std::min(adapter.addresses.size(), adapter.gateways.size());
        for (std::size_t n = 0; n < pairs; ++n)
            if (adapter.addresses[n] != 0 && adapter.gateways[n] != 0)
                return QString::fromStdString(net::FormatIpv4(adapter.addresses[n]));
    }
    return {};
}

}  // namespace subprocess
