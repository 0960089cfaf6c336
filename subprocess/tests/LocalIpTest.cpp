#include "subprocess/LocalIp.h"

#include <gtest/gtest.h>

#include "NetTestTree.h"

namespace subprocess {
namespace {

using suite_test::NetTestTree;

TEST(SubProcessLocalIp, OnlyAdaptersOnABusWithAnAddressPairedToAGateway) {
    NetTestTree virtual_first;
    virtual_first.Add({.name = "veth0", .index = 2, .addresses = {"172.17.0.1"}, .gateways = {"172.17.0.254"}});
    virtual_first.Add({.name = "eth0", .index = 3, .bus = "pci", .addresses = {"192.168.5.20"},
                       .gateways = {"192.168.5.1"}});
    EXPECT_EQ(GetLocalIp(virtual_first.Sources()), "192.168.5.20");

    NetTestTree two_addresses;
    two_addresses.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"10.1.0.5", "10.2.0.5"},
                       .gateways = {"10.1.0.1"}});
    EXPECT_EQ(GetLocalIp(two_addresses.Sources()), "10.1.0.5");

    // The gateway pairs with the first address only, which is unset: the second is never taken.
    NetTestTree first_unset;
    first_unset.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"0.0.0.0", "10.2.0.5"},
                     .gateways = {"10.1.0.1"}});
    EXPECT_EQ(GetLocalIp(first_unset.Sources()), "");

    NetTestTree usb_wireless;
    usb_wireless.Add({.name = "wlan0", .index = 2, .bus = "usb", .wireless = true, .addresses = {"10.0.0.9"},
                      .gateways = {"10.0.0.1"}});
    EXPECT_EQ(GetLocalIp(usb_wireless.Sources()), "10.0.0.9");

    NetTestTree nothing_suitable;
    nothing_suitable.Add({.name = "lo", .index = 1, .arp_type = 772, .bus = "pci", .addresses = {"127.0.0.1"},
                          .gateways = {"127.0.0.2"}});
    nothing_suitable.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"192.168.3.3"}});
    nothing_suitable.Add({.name = "br0", .index = 3, .addresses = {"192.168.9.1"}, .gateways = {"192.168.9.254"}});
    EXPECT_EQ(GetLocalIp(nothing_suitable.Sources()), "");

    NetTestTree unreadable;
    unreadable.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"192.168.3.3"},
                    .gateways = {"192.168.3.1"}});
    unreadable.BreakAddresses();
    EXPECT_EQ(GetLocalIp(unreadable.Sources()), "");
}

TEST(SubProcessLocalIp, PnpAdapterMeansADeviceOnPciOrUsb) {
    platform::net::Adapter adapter;
    EXPECT_FALSE(IsPnpAdapter(adapter));
    adapter.bus = platform::net::Bus::Pci;
    EXPECT_TRUE(IsPnpAdapter(adapter));
    adapter.bus = platform::net::Bus::Usb;
    EXPECT_TRUE(IsPnpAdapter(adapter));
}

}  // namespace
}  // namespace subprocess
