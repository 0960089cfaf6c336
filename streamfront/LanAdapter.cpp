#include "streamfront/LanAdapter.h"

#include <algorithm>
#include <stdexcept>

namespace streamfront {

namespace {

using platform::net::Adapter;

bool IsEthernetOrWireless(const Adapter& adapter) {
    return adapter.kind == platform::net::kKindEthernet || adapter.kind == platform::net::kKindWireless;
}

bool HasAddress(const Adapter& adapter) {
    return !adapter.addresses.empty() && adapter.addresses.front() != 0;
}

}  // namespace

bool IsPhysicalAdapter(const Adapter& adapter) {
    return adapter.bus == platform::net::Bus::Pci || adapter.bus == platform::net::Bus::Usb;
}

void GetAdapterMac(std::array<std::uint8_t, 8>& buffer, const platform::net::AdapterSources& sources) {
    const auto adapters = platform::net::ListAdapters(sources);
    if (!adapters)
        return;
    for (const Adapter& adapter : *adapters) {
        if (!IsEthernetOrWireless(adapter) || !HasAddress(adapter))
            continue;
        const std::size_t length = std::min(adapter.hardware_address.size(), buffer.size());
        std::copy_n(adapter.hardware_address.begin(), length, buffer.begin());
        return;
    }
}

std::string FindLanAdapterIp(const platform::net::AdapterSources& sources) {
    const auto adapters = platform::net::ListAdapters(sources);
    if (!adapters)
        throw std::runtime_error("GetAdaptersInfo FAIL!");
    for (const Adapter& adapter : *adapters) {
        const bool has_gateway = !adapter.gateways.empty() && adapter.gateways.front() != 0;
        if (IsEthernetOrWireless(adapter) && HasAddress(adapter) && has_gateway && IsPhysicalAdapter(adapter))
            return platform::net::FormatIpv4(adapter.addresses.front());
    }
    return {};
}

}  // namespace streamfront
