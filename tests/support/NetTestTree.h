#pragma once
// A made-up machine for the adapter list: a private root folder with sys/class/net/<name> and
// proc/net/route, and an address source that answers from the same description. Removed with the object.

#include <string>
#include <vector>

#include "platform/net/Adapters.h"

namespace suite_test {

struct TestAdapter {
    std::string name;
    int index = 0;
    int arp_type = 1;  // 1 Ethernet, 772 loopback
    std::string hardware_address = "00:11:22:33:44:55";
    std::string bus;  // "pci", "usb", or "" for a virtual device
    bool wireless = false;
    std::vector<std::string> addresses;  // dotted decimal
    std::vector<std::string> gateways;   // default routes
};

class NetTestTree {
  public:
    NetTestTree();
    ~NetTestTree();
    NetTestTree(const NetTestTree&) = delete;
    NetTestTree& operator=(const NetTestTree&) = delete;

    void Add(const TestAdapter& adapter);
    // getifaddrs fails, or the interface folder is missing.
    void BreakAddresses() { addresses_broken_ = true; }
    void BreakInterfaceFolder();

    platform::net::AdapterSources Sources() const;
    const std::string& Root() const { return root_; }

  private:
    void WriteRouteTable() const;

    std::string root_;
    std::vector<TestAdapter> adapters_;
    bool addresses_broken_ = false;
};

}  // namespace suite_test
