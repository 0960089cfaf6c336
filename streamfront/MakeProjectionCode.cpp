#include "streamfront/MakeProjectionCode.h"

#include <cstdlib>

#include "streamfront/LanAdapter.h"

namespace streamfront {

namespace {

constexpr std::uint32_t kMasks[16] = {
    0x5A3C96E1, 0x1F2E3D4C, 0xA5C3E7F9, 0x3B6D9F21, 0xC48E1A57, 0x6F1B2D83, 0x92E4B7C6, 0x0DF0A3B5,
    0x7C2A5E18, 0xE91D4F62, 0x48B7C39A, 0xB3650E7D, 0x2E9AC14F, 0xD7F3862B, 0x61C8D5E0, 0x8A4F7B36,
};

int DigitValue(QChar digit) {
    const char16_t unit = digit.unicode();
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

}  // namespace

QString ProjectionCodeFor(const QString& address_text, std::time_t now) {
    const std::uint32_t address = platform::net::ParseIpv4(address_text.toStdString()).value_or(0xFFFFFFFF);
    std::srand(static_cast<unsigned>(now));
    if (address_text.size() > 8 && address_text.startsWith(QLatin1String("192.168."))) {
        const int mask = std::rand() % 10;
        const std::uint32_t low = (address ^ kMasks[mask]) & 0xFFFF;
        return QString::number(mask) + QStringLiteral("%1").arg(low, 5, 10, QLatin1Char('0'));
    }
    const int mask = std::rand() % 16;
    return QString::number(mask, 16).toUpper() +
           QStringLiteral("%1").arg(address ^ kMasks[mask], 8, 16, QLatin1Char('0')).toUpper();
}

QString MakeProjectionCode(std::time_t now, const platform::net::AdapterSources& sources) {
    return ProjectionCodeFor(QString::fromStdString(FindLanAdapterIp(sources)), now);
}

std::optional<std::uint32_t> ProjectionCodeAddress(const QString& code) {
    if (code.size() != 6 && code.size() != 9)
        return std::nullopt;
    const int mask = DigitValue(code.front());
    bool ok = false;
    if (code.size() == 6) {
        const unsigned low = code.mid(1).toUInt(&ok, 10);
        if (!ok || mask < 0 || mask > 9 || low > 0xFFFF)
            return std::nullopt;
        return (low ^ kMasks[mask]) & 0xFFFF;
    }
    const std::uint32_t masked = code.mid(1).toUInt(&ok, 16);
    if (!ok || mask < 0)
        return std::nullopt;
    return masked ^ kMasks[mask];
}

}  // namespace streamfront
