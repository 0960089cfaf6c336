#pragma once
// The machine's network adapters as the programs need them: the LAN address and hardware address of the
// teacher's computer. Read from getifaddrs (IPv4 addresses), the kernel's interface folder
// (<root>/sys/class/net) and its route table (<root>/proc/net/route); the root and the address source are
// seams for tests.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

// Adapter kinds in the numbering of the adapter lists the Parts read.
constexpr int kKindOther = 1;
constexpr int kKindEthernet = 6;
constexpr int kKindLoopback = 24;
constexpr int kKindWireless = 71;

enum class Bus { None, Pci, Usb };

// IPv4 addresses are in host order, the first part in the highest byte.
struct Adapter {
    std::string name;
    int index = 0;
    int kind = kKindOther;
    std::vector<std::uint8_t> hardware_address;
    Bus bus = Bus::None;
    std::vector<std::uint32_t> addresses;  // in getifaddrs order
    std::vector<std::uint32_t> gateways;   // default routes, in route-table order
};

struct InterfaceAddress {
    std::string name;
    std::uint32_t address = 0;
};

// Nothing when the addresses cannot be read.
using AddressSource = std::function<std::optional<std::vector<InterfaceAddress>>()>;

// The system's IPv4 addresses through getifaddrs.
std::optional<std::vector<InterfaceAddress>> SystemAddresses();

struct AdapterSources {
    std::string root = "/";
    AddressSource addresses = SystemAddresses;
};

// Every adapter of the interface folder in interface-index order; nothing when the addresses or the
// interface folder cannot be read. An unreadable route table only leaves the gateways empty.
std::optional<std::vector<Adapter>> ListAdapters(const AdapterSources& sources = {});

// Dotted decimal; FormatIpv4(0xC0A80117) is "192.168.1.23".
std::string FormatIpv4(std::uint32_t address);
// Strict dotted decimal of four parts 0..255; nothing otherwise.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

}  // namespace platform::net
