#pragma once
// The classroom's own address when "Sys.bin" names none.

#include <QString>

#include "platform/net/Adapters.h"

namespace room {

// The first address other than 0.0.0.0 of the first Ethernet or wireless adapter with a default gateway;
// "0.0.0.0" when none qualifies or the adapters cannot be read.
QString GetLocalIp(const platform::net::AdapterSources& sources = {});

}  // namespace room
