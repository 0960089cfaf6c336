#pragma once
// The teacher computer's adapters as the receiver and the projection code see them.

#include <array>
#include <cstdint>
#include <string>

#include "platform/net/Adapters.h"

namespace streamfront {

// An adapter on a PCI or USB bus (not a bridge, tunnel or other virtual device).
bool IsPhysicalAdapter(const platform::net::Adapter& adapter);

// Fills the buffer with the hardware address of the first Ethernet or wireless adapter with an IPv4
// address; leaves it as it was when the list cannot be read or no adapter qualifies.
void GetAdapterMac(std::array<std::uint8_t, 8>& buffer, const platform::net::AdapterSources& sources = {});

// The first IPv4 address (dotted decimal) of the first physical Ethernet or wireless adapter that has
// an address and a default gateway; "" when none qualifies. Throws "GetAdaptersInfo FAIL!" when the list
// cannot be read.
std::string FindLanAdapterIp(const platform::net::AdapterSources& sources = {});

}  // namespace streamfront
