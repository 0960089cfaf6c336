#include "platform/net/Adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

namespace platform::net {

namespace fs = std::filesystem;

namespace {

constexpr int kArpEther = 1;
constexpr int kArpLoopback = 772;
constexpr unsigned kRouteGateway = 0x2;

std::optional<std::string> ReadLine(const fs::path& file) {
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line))
        return std::nullopt;
    return line;
}

int ReadInt(const fs::path& file, int fallback) {
    const auto line = ReadLine(file);
    if (!line)
        return fallback;
    int value = fallback;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    return error == std::errc() ? value : fallback;
}

// "aa:bb:cc:dd:ee:ff"; anything malformed gives no address.
std::vector<std::uint8_t> ParseHardwareAddress(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + std::min<size_t>(2, text.size()),
                                                  value, 16);
        if (error != std::errc() || end != text.data() + std::min<size_t>(2, text.size()))
            return {};
        bytes.push_back(static_cast<std::uint8_t>(value));
        text.remove_prefix(std::min<size_t>(2, text.size()));
        if (!text.empty()) {
            if (text.front() != ':')
                return {};
            text.remove_prefix(1);
        }
    }
    return bytes;
}

Bus BusOf(const fs::path& interface_folder) {
    std::error_code error;
    const fs::path target = fs::read_symlink(interface_folder / "device" / "subsystem", error);
    if (error)
        return Bus::None;
    const std::string name = target.filename().string();
    if (name == "pci")
        return Bus::Pci;
    if (name == "usb")
        return Bus::Usb;
    return Bus::None;
}

int KindOf(const fs::path& interface_folder) {
    const int type = ReadInt(interface_folder / "type", 0);
    if (type == kArpLoopback)
        return kKindLoopback;
    if (type != kArpEther)
        return kKindOther;
    std::error_code error;
    const bool wireless = fs::exists(interface_folder / "wireless", error) ||
                          fs::exists(interface_folder / "phy80211", error);
    return wireless ? kKindWireless : kKindEthernet;
}

// Default routes with a gateway, per interface, in table order. The kernel writes each address as the
// hexadecimal of its network-order bytes read as a native number.
std::map<std::string, std::vector<std::uint32_t>> DefaultGateways(const fs::path& route_table) {
    std::map<std::string, std::vector<std::uint32_t>> gateways;
    std::ifstream stream(route_table);
    std::string line;
    if (!stream || !std::getline(stream, line))  // header
        return gateways;
    while (std::getline(stream, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string destination;
        std::string gateway;
        std::string flags;
        if (!(fields >> name >> destination >> gateway >> flags))
            continue;
        std::uint32_t destination_value = 0;
        std::uint32_t gateway_value = 0;
        unsigned flag_bits = 0;
        const auto parse = [](const std::string& text, auto& value) {
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
            return error == std::errc() && end == text.data() + text.size();
        };
        if (!parse(destination, destination_value) || !parse(gateway, gateway_value) || !parse(flags, flag_bits))
            continue;
        if (destination_value != 0 || gateway_value == 0 || (flag_bits & kRouteGateway) == 0)
            continue;
        gateways[name].push_back(ntohl(gateway_value));
    }
    return gateways;
}

}  // namespace

std::optional<std::vector<InterfaceAddress>> SystemAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, freeifaddrs);
    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
            continue;
        const auto* inet = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        addresses.push_back({entry->ifa_name, ntohl(inet->sin_addr.s_addr)});
    }
    return addresses;
}

std::optional<std::vector<Adapter>> ListAdapters(const AdapterSources& sources) {
    const std::optional<std::vector<InterfaceAddress>> addresses = sources.addresses();
    if (!addresses)
        return std::nullopt;
    const fs::path root(sources.root);
    std::error_code error;
    fs::directory_iterator folder(root / "sys/class/net", error);
    if (error)
        return std::nullopt;
    const auto gateways = DefaultGateways(root / "proc/net/route");
    std::vector<Adapter> adapters;
    for (const fs::directory_entry& entry : folder) {
        const fs::path path = entry.path();
        Adapter adapter;
        adapter.name = path.filename().string();
        adapter.index = ReadInt(path / "ifindex", 0);
        adapter.kind = KindOf(path);
        adapter.hardware_address = ParseHardwareAddress(ReadLine(path / "address").value_or(""));
        adapter.bus = BusOf(path);
        for (const InterfaceAddress& address : *addresses)
            if (address.name == adapter.name)
                adapter.addresses.push_back(address.address);
        if (const auto found = gateways.find(adapter.name); found != gateways.end())
            adapter.gateways = found->second;
        adapters.push_back(std::move(adapter));
    }
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const Adapter& a, const Adapter& b) { return a.index < b.index; });
    return adapters;
}

std::string FormatIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
    std::uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        unsigned number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        const auto digits = static_cast<size_t>(end - text.data());
        if (error != std::errc() || digits == 0 || digits > 3 || number > 255)
            return std::nullopt;
        value = (value << 8) | number;
        text.remove_prefix(digits);
    }
    if (!text.empty())
        return std::nullopt;
    return value;
}

}  // namespace platform::net
