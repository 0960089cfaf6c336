#pragma once
// The driver's diagnostics: one printf-style line to the host's debugger channel.

#include "platform/vdisplay/DriverHost.h"

namespace vmonitor {

void DriverLog(platform::vdisplay::DriverHost& host, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace vmonitor
