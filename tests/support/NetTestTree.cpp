#include "NetTestTree.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace suite_test {

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream stream(path);
    stream << text;
    if (!stream)
        throw std::runtime_error("cannot write " + path.string());
}

// The kernel's form: the network-order bytes read as a native number, in hexadecimal.
std::string RouteHex(const std::string& dotted) {
    const auto value = platform::net::ParseIpv4(dotted);
    if (!value)
        throw std::invalid_argument("bad address " + dotted);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", htonl(*value));
    return text;
}

}  // namespace

NetTestTree::NetTestTree() {
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/net-tree.XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make " + pattern);
    root_ = pattern;
    fs::create_directories(fs::path(root_) / "sys/class/net");
    fs::create_directories(fs::path(root_) / "sys/bus/pci");
    fs::create_directories(fs::path(root_) / "sys/bus/usb");
    fs::create_directories(fs::path(root_) / "proc/net");
    WriteRouteTable();
}

NetTestTree::~NetTestTree() {
    std::error_code error;
    fs::remove_all(root_, error);
}

void NetTestTree::Add(const TestAdapter& adapter) {
    const fs::path folder = fs::path(root_) / "sys/class/net" / adapter.name;
    fs::create_directories(folder);
    WriteFile(folder / "ifindex", std::to_string(adapter.index) + "\n");
    WriteFile(folder / "type", std::to_string(adapter.arp_type) + "\n");
    WriteFile(folder / "address", adapter.hardware_address + "\n");
    if (adapter.wireless)
        fs::create_directories(folder / "wireless");
    if (!adapter.bus.empty()) {
        fs::create_directories(folder / "device");
        fs::create_symlink(fs::path(root_) / "sys/bus" / adapter.bus, folder / "device" / "subsystem");
    }
    adapters_.push_back(adapter);
    WriteRouteTable();
}

void NetTestTree::BreakInterfaceFolder() {
    fs::remove_all(fs::path(root_) / "sys/class/net");
}

void NetTestTree::WriteRouteTable() const {
    std::string table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    for (const TestAdapter& adapter : adapters_) {
        for (const std::string& address : adapter.addresses)
            table += adapter.name + "\t" + RouteHex(address) + "\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
        for (const std::string& gateway : adapter.gateways)
            table += adapter.name + "\t00000000\t" + RouteHex(gateway) + "\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    }
    WriteFile(fs::path(root_) / "proc/net/route", table);
}

platform::net::AdapterSources NetTestTree::Sources() const {
    platform::net::AdapterSources sources;
    sources.root = root_;
    std::vector<platform::net::InterfaceAddress> addresses;
    for (const TestAdapter& adapter : adapters_)
        for (const std::string& address : adapter.addresses)
            addresses.push_back({adapter.name, platform::net::ParseIpv4(address).value_or(0)});
    const bool broken = addresses_broken_;
    sources.addresses = [addresses, broken]() -> std::optional<std::vector<platform::net::InterfaceAddress>> {
        if (broken)
            return std::nullopt;
        return addresses;
    };
    return sources;
}

}  // namespace suite_test
