#include "platform/net/Adapters.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "NetTestTree.h"

namespace platform::net {
namespace {

using suite_test::NetTestTree;
using suite_test::TestAdapter;

TEST(Adapters, ListsEachAdapterInIndexOrderWithKindBusAddressesAndGateways) {
    NetTestTree tree;
    tree.Add({.name = "wlp2s0", .index = 3, .hardware_address = "a0:b1:c2:d3:e4:f5", .bus = "pci",
              .wireless = true, .addresses = {"10.1.2.3"}});
    tree.Add({.name = "lo", .index = 1, .arp_type = 772, .hardware_address = "00:00:00:00:00:00",
              .addresses = {"127.0.0.1"}});
    tree.Add({.name = "enx001", .index = 2, .bus = "usb", .addresses = {"192.168.1.23", "192.168.7.9"},
              .gateways = {"192.168.1.1", "192.168.1.254"}});
    tree.Add({.name = "veth0", .index = 4});

    const auto adapters = ListAdapters(tree.Sources());
    ASSERT_TRUE(adapters);
    ASSERT_EQ(adapters->size(), 4u);
    const Adapter& lo = (*adapters)[0];
    const Adapter& usb = (*adapters)[1];
    const Adapter& wireless = (*adapters)[2];
    const Adapter& virtual_device = (*adapters)[3];
    EXPECT_EQ(lo.name, "lo");
    EXPECT_EQ(lo.kind, kKindLoopback);
    EXPECT_EQ(usb.name, "enx001");
    EXPECT_EQ(usb.kind, kKindEthernet);
    EXPECT_EQ(usb.bus, Bus::Usb);
    EXPECT_EQ(usb.addresses, (std::vector<std::uint32_t>{0xC0A80117, 0xC0A80709}));
    EXPECT_EQ(usb.gateways, (std::vector<std::uint32_t>{0xC0A80101, 0xC0A801FE}));
    EXPECT_EQ(wireless.kind, kKindWireless);
    EXPECT_EQ(wireless.bus, Bus::Pci);
    EXPECT_EQ(wireless.hardware_address, (std::vector<std::uint8_t>{0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}));
    EXPECT_TRUE(wireless.gateways.empty());
    EXPECT_EQ(virtual_device.bus, Bus::None);
    EXPECT_TRUE(virtual_device.addresses.empty());
}

TEST(Adapters, EitherSourceFailingMakesTheListUnreadable) {
    NetTestTree addresses_fail;
    addresses_fail.Add({.name = "eth0", .index = 2});
    addresses_fail.BreakAddresses();
    EXPECT_FALSE(ListAdapters(addresses_fail.Sources()));

    NetTestTree folder_missing;
    folder_missing.BreakInterfaceFolder();
    EXPECT_FALSE(ListAdapters(folder_missing.Sources()));
}

TEST(Adapters, AMissingRouteTableOnlyLeavesTheGatewaysOut) {
    NetTestTree tree;
    tree.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"10.0.0.5"}, .gateways = {"10.0.0.1"}});
    std::filesystem::remove(tree.Root() + "/proc/net/route");
    const auto adapters = ListAdapters(tree.Sources());
    ASSERT_TRUE(adapters);
    ASSERT_EQ(adapters->size(), 1u);
    EXPECT_TRUE(adapters->front().gateways.empty());
    EXPECT_EQ(adapters->front().addresses, std::vector<std::uint32_t>{0x0A000005});
}

TEST(Adapters, TheRealMachineListsItsLoopback) {
    const auto adapters = ListAdapters();
    ASSERT_TRUE(adapters);
    bool loopback = false;
    for (const Adapter& adapter : *adapters)
        loopback = loopback || adapter.kind == kKindLoopback;
    EXPECT_TRUE(loopback);
}

TEST(Ipv4Text, ParsesOnlyStrictDottedDecimalAndFormatsBack) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {{"192.168.1.23", 0xC0A80117u}, {"0.0.0.0", 0u},     {"255.255.255.255", 0xFFFFFFFFu},
                          {"", std::nullopt},            {"1.2.3", std::nullopt}, {"1.2.3.4.5", std::nullopt},
                          {"256.1.1.1", std::nullopt},   {"1..2.3", std::nullopt}, {"1.2.3.4 ", std::nullopt},
                          {"a.b.c.d", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIpv4(c.text), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(FormatIpv4(*c.value), c.text);
        }
    }
}

}  // namespace
}  // namespace platform::net
