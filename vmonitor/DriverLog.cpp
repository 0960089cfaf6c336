#include "vmonitor/DriverLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vmonitor {

void DriverLog(platform::vdisplay::DriverHost& host, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.pop_back();
        host.OutputDebugString(text);
    }
    va_end(arguments);
}

}  // namespace vmonitor
