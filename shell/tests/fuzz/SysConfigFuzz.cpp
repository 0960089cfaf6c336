// "Orvel.bin" as any bytes: the reader raises or reads, never crashes.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "shell/SysConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    shell::TSysConfig config;
    try {
        config.ReadXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const common::Exception&) {
    }
    return 0;
}
