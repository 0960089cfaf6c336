#pragma once
// QorSubProcess's own look-up of the classroom address, stricter than QorRoom's: only adapters on a real
// bus, and each address paired with the gateway at the same place in its list.

#include <QString>

#include "platform/net/Adapters.h"

namespace subprocess {

// True when the adapter's device sits on PCI or USB; virtual interfaces have no device.
bool IsPnpAdapter(const platform::net::Adapter& adapter);

// The first Ethernet or wireless adapter on PCI or USB whose n-th address and n-th default gateway are both
// set gives that address; "" when none qualifies or the adapters cannot be read.
QString GetLocalIp(const platform::net::AdapterSources& sources = {});

}  // namespace subprocess
