// "Sys.bin" reader: any bytes either fail cleanly or give an object that writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/Exception.h"
#include "room/SysConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto local_ip = [] { return QStringLiteral("10.0.0.1"); };
    room::TSysConfig config;
    try {
        config.ReadXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), local_ip);
    } catch (const common::Exception&) {
        return 0;
    }
    QByteArray written;
    try {
        written = config.ToXml();
    } catch (const common::Exception&) {
        return 0;  // a text XML cannot carry
    }
    room::TSysConfig again;
    again.ReadXml(written, local_ip);
    // Never written: these two come back with their absent-key values.
    config.allowAnnotation = true;
    config.isAutoEnter = false;
    if (again.ToXml() != written || again.allowAnnotation != config.allowAnnotation ||
        again.isAutoEnter != config.isAutoEnter)
        std::abort();
    return 0;
}
