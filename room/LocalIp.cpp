#include "room/LocalIp.h"

namespace room {

QString GetLocalIp(const platform::net::AdapterSources& sources) {
    const auto adapters = platform::net::ListAdapters(sources);
    if (!adapters)
        return QStringLiteral("0.0.0.0");
    for (const platform::net::Adapter& adapter : *adapters) {
        const bool wired_or_wireless =
            adapter.kind == platform::net::kKindEthernet || adapter.kind == platform::net::kKindWireless;
        if (!wired_or_wireless || adapter.gateways.empty() || adapter.gateways.front() == 0)
            continue;
        for (const std::uint32_t address : adapter.addresses)
            if (address != 0)
                return QString::fromStdString(platform::net::FormatIpv4(address));
    }
    return QStringLiteral("0.0.0.0");
}

}  // namespace room
