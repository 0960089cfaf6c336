#include "room/LocalIp.h"

#include <gtest/gtest.h>

#include "NetTestTree.h"

namespace room {
namespace {

using suite_test::NetTestTree;

TEST(RoomLocalIp, TheFirstWiredOrWirelessAdapterWithAGatewayAndAnAddressWins) {
    NetTestTree only_wireless;
    only_wireless.Add({.name = "lo", .index = 1, .arp_type = 772, .addresses = {"127.0.0.1"}});
    only_wireless.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"192.168.3.3"}});
    only_wireless.Add({.name = "wlan0", .index = 3, .bus = "pci", .wireless = true, .addresses = {"10.0.0.9"},
                       .gateways = {"10.0.0.1"}});
    EXPECT_EQ(GetLocalIp(only_wireless.Sources()), "10.0.0.9");

    NetTestTree no_gateway;
    no_gateway.Add({.name = "eth0", .index = 2, .addresses = {"192.168.3.3"}});
    EXPECT_EQ(GetLocalIp(no_gateway.Sources()), "0.0.0.0");

    NetTestTree zero_first;
    zero_first.Add({.name = "eth0", .index = 2, .addresses = {"0.0.0.0"}, .gateways = {"192.168.0.1"}});
    zero_first.Add({.name = "eth1", .index = 3, .addresses = {"0.0.0.0", "172.16.0.4"}, .gateways = {"172.16.0.1"}});
    EXPECT_EQ(GetLocalIp(zero_first.Sources()), "172.16.0.4");

    NetTestTree unreadable;
    unreadable.Add({.name = "eth0", .index = 2, .addresses = {"192.168.3.3"}, .gateways = {"192.168.3.1"}});
    unreadable.BreakAddresses();
    EXPECT_EQ(GetLocalIp(unreadable.Sources()), "0.0.0.0");
}

}  // namespace
}  // namespace room
