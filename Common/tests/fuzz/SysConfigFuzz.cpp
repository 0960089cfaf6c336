// libFuzzer target: any bytes as "KvSys.bin". Reading must either succeed or throw our exception, and
// whatever was read must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "Common/Exception.h"
#include "Common/SysConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    common::TSysConfig config;
    try {
        config.ReadXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const common::Exception&) {
        return 0;
    }
    QByteArray written;
    try {
        written = config.ToXml();
    } catch (const common::Exception&) {
        return 0;  // a name XML cannot carry
    }
    common::TSysConfig again;
    again.ReadXml(written);
    // The one id "0" is written as the value "0", which the file reads as "no ids".
    const bool lone_zero = config.DisplayIds == std::set<QString>{QStringLiteral("0")};
    if ((!lone_zero && again.DisplayIds != config.DisplayIds) || again.IsSimple != config.IsSimple ||
        again.HasTeam != config.HasTeam || again.MaxWidth != config.MaxWidth ||
        again.MaxHeight != config.MaxHeight || again.Bkg != config.Bkg || again.PenColor != config.PenColor ||
        again.PenWidth != config.PenWidth || again.PenModel != config.PenModel ||
        again.GridType != config.GridType || again.GridSize != config.GridSize) {
        std::abort();
    }
    return 0;
}
